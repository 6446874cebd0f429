// kedrow: the length converter's window.
#include <QApplication>

#include "app/application.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  kedrow::TForm1 Form1(kedrow::ShowErrorBox, nullptr, kedrow::LaunchFromProcess(argc, argv));
  Form1.show();
  return QApplication::exec();
}
