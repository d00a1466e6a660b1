#pragma once

#include <QString>

#include <sys/types.h>

// Why vaduserver-cli, run as the user pUserId, refuses the program folder
// pFolder; empty when it may go on. Root does not run the program on a folder
// that another user may change (an installed copy's, shared by the operators'
// group): a setting or a link put there would steer what root opens, reads
// and writes. The text names the user to run it as.
QString RootRefusal(const QString& pFolder, uid_t pUserId);
