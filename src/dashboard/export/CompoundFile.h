#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

// Writes a compound document (the container of Excel 97-2003 files) holding
// one stream in its root storage: version 3, 512-byte sectors, the stream in
// regular sectors (it is padded to the 4096 bytes below which it would belong
// in the mini stream), then the directory and the allocation table, with
// extra allocation-table index sectors for streams over about 6.8 MB. The
// stream is given as pieces written one after the other. Returns false when
// the device fails.
bool WriteCompoundFile(QIODevice& pDevice, const QString& pStreamName,
                       const std::vector<QByteArray>& pPieces);
