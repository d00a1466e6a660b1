// vaduserver-cli run as root refuses a program folder that other users may
// change, and names whom to run it as.

#include "cli/RootRefusal.h"

#include "support/CaseName.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One folder setup: owner, group and mode, the uid the check runs as and the advice expected.
struct TRefusalCase
{
  const char* Name;
  uid_t Owner;
  const char* Group; // empty: root's
  mode_t Mode;
  uid_t RunBy;
  const char* RunAs; // empty: not refused
};

void PrintTo(const TRefusalCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.Name;
}

class RootRefusalTest : public testing::TestWithParam<TRefusalCase>
{
};

TEST_P(RootRefusalTest, RefusesRootOnAFolderOthersMayChange)
{
  // Giving folders to other users with chown works only as root, so the suite skips otherwise.
  if (::geteuid() != 0)
    GTEST_SKIP() << "gives folders to other users: needs root";
  const TRefusalCase& lCase = GetParam();
  gid_t lGroup = 0;
  if (*lCase.Group)
  {
    const group* lEntry = ::getgrnam(lCase.Group);
    ASSERT_NE(lEntry, nullptr) << lCase.Group;
    lGroup = lEntry->gr_gid;
  }
  QTemporaryDir lFolder;
  const QByteArray lPath = QFile::encodeName(lFolder.path());
  // The folder gets the case's owner and group, then its mode.
  ASSERT_EQ(::chown(lPath.constData(), lCase.Owner, lGroup), 0);
  ASSERT_EQ(::chmod(lPath.constData(), lCase.Mode), 0);
  // Called with a trailing slash; the message shows the path followed by one slash.
  const QString lRefusal = RootRefusal(lFolder.path() + u'/', lCase.RunBy);
  if (!*lCase.RunAs)
  {
    EXPECT_TRUE(lRefusal.isEmpty()) << lRefusal.toStdString();
    return;
  }
  // The advice names a user when the folder belongs to one or its group has a user of that name,
  // any member for a plain group, and any non-root user for a world-writable folder.
  EXPECT_EQ(lRefusal, QStringLiteral("vaduserver-cli não roda como root na pasta do programa %1/, que outros "
                                     "usuários podem alterar. %2")
                          .arg(lFolder.path(), QString::fromUtf8(lCase.RunAs)));
}

// nobody is 65534 on Debian; the group users has no user of its name, the
// group daemon has one.
INSTANTIATE_TEST_SUITE_P(
    Folders, RootRefusalTest,
    testing::Values(
        TRefusalCase{"roots_own", 0, "", 0755, 0, ""},
        TRefusalCase{"roots_group_may_write", 0, "", 0775, 0, ""},
        TRefusalCase{"not_run_by_root", 65534, "users", 0777, 1000, ""},
        TRefusalCase{"shared_with_a_group_of_a_user", 0, "daemon", 02775, 0,
                     "Rode-o como o usuário daemon: sudo -u daemon vaduserver-cli ..."},
        TRefusalCase{"shared_with_a_group", 0, "users", 02775, 0, "Rode-o como um usuário do grupo users."},
        TRefusalCase{"anyones", 0, "", 01777, 0, "Rode-o como um usuário sem os privilégios de root."},
        TRefusalCase{"another_users", 65534, "", 0755, 0,
                     "Rode-o como o usuário nobody: sudo -u nobody vaduserver-cli ..."}),
    TCaseName());
} // namespace
