// The one QApplication of a GUI test binary. The platform comes from the environment (CTest sets
// QT_QPA_PLATFORM=offscreen), never from the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
#ifdef _WIN32
  // On Windows the offscreen platform knows only the faces in the folder CTest names (QT_QPA_FONTDIR, the Liberation
  // faces) and none of a system's aliases: the names Qt and the program ask for are pointed at their stand-ins.
  QFont::insertSubstitution(QStringLiteral("Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("monospace"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitution(QStringLiteral("Times"), QStringLiteral("Liberation Serif"));
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
