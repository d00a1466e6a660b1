#pragma once

#include <QString>

// The program folder holds everything the program keeps beside its executable:
// the properties files, Logs, Temp, the layout folders and the default database.
// It is the folder named by VADUSERVER_HOME when that variable is set, otherwise
// the folder of the running executable. The result always ends with '/'.
QString ProgramFolder();

// The full path of a file or folder inside the program folder.
QString ProgramPath(const QString& pName);
