#pragma once

#include <QString>

// The version texts of a program file, from GetFileVersion.
// "2.0.0.0" for the file as given.
QString ExecutableVersion(const QString& pFileName);
// "Versão: 2.0.0.0". Only the file's name counts: it is looked up in the running
// executable's folder first, then in the current folder.
QString ExecutableVersionCaption(const QString& pFileName);
