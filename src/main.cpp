#include "app/ui/TApplicationZuN.h"
#include "platform/framework/Desktop.h"

int main(int argc, char** argv) {
  zun::framework::DesktopSession session(argc, argv, "ZuN");
  TApplicationZuN application;
  application.SetLaunchFiles(session.Arguments(), true);
  return application.Run();
}
