/*
 * Decides whether the command line may go on when started as root on a program folder, and if not,
 * builds the refusal text. RootRefusal stats the folder and judges its owner and its group and
 * other write bits. RunAs then picks whom to suggest running as: the owner, or a user named like
 * the folder's group. Any caller other than root, or a folder that cannot be stat'ed, gets an
 * empty text and goes on.
 */
#include "cli/RootRefusal.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace
{
QString UserName(uid_t pUserId)
{
  // No account for the id gives the bare number, so the text always names something.
  const passwd* lUser = ::getpwuid(pUserId);
  return lUser ? QString::fromLocal8Bit(lUser->pw_name) : QString::number(pUserId);
}

QString GroupName(gid_t pGroupId)
{
  const group* lGroup = ::getgrgid(pGroupId);
  return lGroup ? QString::fromLocal8Bit(lGroup->gr_name) : QString::number(pGroupId);
}

// Whom the folder is for: its owner or, in a folder of root's that a group
// shares, the user named as that group (the installed copy's vaduserver).
QString RunAs(const struct stat& pState)
{
  // Example: a folder owned by root with group ops and mode 0775, where a user ops exists, gives
  // "sudo -u ops ..."; with no such user it gives the group-member text.
  QString lUser;
  if (pState.st_uid != 0)
    lUser = UserName(pState.st_uid);
  else if (pState.st_gid != 0 && ::getpwnam(GroupName(pState.st_gid).toLocal8Bit().constData()))
    lUser = GroupName(pState.st_gid);
  if (lUser.isEmpty() && pState.st_gid != 0)
    return QStringLiteral("Rode-o como um usuário do grupo %1.").arg(GroupName(pState.st_gid));
  if (lUser.isEmpty())
    return QStringLiteral("Rode-o como um usuário sem os privilégios de root.");
  return QStringLiteral("Rode-o como o usuário %1: sudo -u %1 vaduserver-cli ...").arg(lUser);
}
} // namespace

QString RootRefusal(const QString& pFolder, uid_t pUserId)
{
  struct stat lState = {};
  // Only root is judged; a stat failure is not treated as a refusal.
  if (pUserId != 0 || ::stat(QFile::encodeName(pFolder).constData(), &lState) != 0)
    return QString();
  // Group write matters only for a group other than root's (gid 0).
  const bool lGroupMayChange = lState.st_gid != 0 && (lState.st_mode & S_IWGRP);
  // A folder owned by root that neither a non-root group nor others may write passes; a folder
  // owned by any other user is always refused.
  if (lState.st_uid == 0 && !lGroupMayChange && !(lState.st_mode & S_IWOTH))
    return QString();
  return QStringLiteral("vaduserver-cli não roda como root na pasta do programa %1, que outros usuários "
                        "podem alterar. %2")
      .arg(pFolder, RunAs(lState));
}
