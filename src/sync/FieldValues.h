#pragma once

#include "db/DataSet.h"

#include <QString>

// How the texts of the web system go into columns and come back out.

// Date and time columns are cleared first: an empty text leaves them null, a
// text that does not parse raises EConvertError.
void SetDateField(const TField& pField, const QString& pText);
void SetTimeField(const TField& pField, const QString& pText);

// Optional texts and Base64 images are cleared first and set only when the
// web system sent something other than an empty text or "null".
void SetOptionalTextField(const TField& pField, const QString& pText);
// A picture that is not valid Base64 is stored as no picture, with one log
// line naming pRow ("FICHA 1000"): one bad logo must not stop a download.
void SetImageField(const TField& pField, const QString& pBase64, const QString& pRow);

// A date-time column as the web system receives it, "dd/mm/yyyy hh:mm:ss";
// a null column is sent as the zero date-time, 30/12/1899 00:00:00.
QString DateTimeFieldText(const TField& pField);
