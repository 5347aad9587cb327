// The normal road of printing: pages go to the print system (a printer, or a PDF file through
// the print system's PDF output). The printer device draws each page into a page picture of the
// job's resolution; the job lays the finished picture on the printed page.
#pragma once

#include <memory>
#include <string>

namespace zun::platform {

class Image;

class PrintJob {
 public:
  // A job writing a PDF file at `path`, pages of width x height points, pictures of
  // `dotsPerInch`. Null when the print system cannot make it.
  static std::unique_ptr<PrintJob> ToPdfFile(const std::string& path, double width, double height,
                                             int dotsPerInch);
  // A job for the print system's printer `printerName` (the default printer when empty). Null when
  // there is no such printer.
  static std::unique_ptr<PrintJob> ToPrinter(const std::string& printerName, double width, double height,
                                             int dotsPerInch);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Copies of the job the printer makes (before the first page).
  void SetCopies(int copies);
  // Device units per point of the page pictures.
  double DotsPerPoint() const;
  // The next page's picture, white; null when the job has failed.
  Image* BeginPage();
  // Lays the picture on the page; false when the print system refused it.
  bool EndPage();
  // Ends the job; false when any page failed.
  bool Finish();

 private:
  struct Impl;
  explicit PrintJob(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> fImpl;
};

}  // namespace zun::platform
