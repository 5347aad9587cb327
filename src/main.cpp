#include <QApplication>

#include <string>
#include <vector>

#include "app/ui/TApplicationZuN.h"
#include "platform/Dialogs.h"
#include "platform/Locale.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/QtDialogs.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("ZuN");
  // Qt takes the user's locale; numbers in files and texts keep the program's own form.
  zun::platform::PinNumericLocale();

  zun::framework::QtDialogs dialogs;
  zun::platform::SetDialogService(&dialogs);
  zun::framework::InstallQtFileDialogs();

  int code = 0;
  {
    TApplicationZuN application;
    std::vector<std::string> files;
    for (const QString& argument : QApplication::arguments().mid(1)) files.push_back(argument.toStdString());
    application.SetLaunchFiles(std::move(files), true);
    code = application.Run();
  }
  zun::platform::SetDialogService(nullptr);
  return code;
}
