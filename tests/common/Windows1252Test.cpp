#include "common/Windows1252.h"

#include <gtest/gtest.h>

namespace
{
TEST(Windows1252, RoundTripsPortugueseText)
{
  const QString lText = QStringLiteral("São João, Pará – ação “já” €5");
  const QByteArray lBytes = ToWindows1252(lText);
  EXPECT_EQ(lBytes.size(), lText.size());
  EXPECT_EQ(lBytes.left(3), QByteArray("S\xe3o"));
  EXPECT_EQ(lBytes.right(2), QByteArray("\x80"
                                        "5"));
  EXPECT_EQ(FromWindows1252(lBytes), lText);
}

TEST(Windows1252, ACharacterOutsideTheSetBecomesOneQuestionMark)
{
  EXPECT_EQ(ToWindows1252(QStringLiteral("a中b")), QByteArray("a?b"));
  EXPECT_EQ(ToWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")),
            QByteArray("x?y")); // emoji, two UTF-16 units
}

// The five bytes Windows-1252 leaves undefined read as the C1 characters of
// the same number, as Windows reads them: never as nothing, never as NUL.
TEST(Windows1252, UndefinedBytesBecomeTheirC1Characters)
{
  EXPECT_EQ(FromWindows1252(QByteArray("a\x81\x8D\x8F\x90\x9D"
                                       "b")),
            QStringLiteral("a\u0081\u008D\u008F\u0090\u009Db"));
  EXPECT_EQ(FromWindows1252(QByteArray("Sangria\xC3\x81")), QStringLiteral("Sangria\u00C3\u0081"));
}

TEST(Windows1252, EveryByteDecodesAndEncodesBack)
{
  QByteArray lAll;
  for (int lByte = 0; lByte < 256; ++lByte)
    lAll.append(static_cast<char>(lByte));
  EXPECT_EQ(ToWindows1252(FromWindows1252(lAll)), lAll);
}
} // namespace
