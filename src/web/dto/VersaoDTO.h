#pragma once

#include <QList>
#include <QString>

// Latest published version of an application (received). versao is dotted numbers, link
// the installer's address, sha256 the installer's SHA-256 in hex (empty when the web system
// does not publish it).
class TVersaoDTO
{
public:
  QString versao;
  QString link;
  QString sha256;

  friend bool operator==(const TVersaoDTO&, const TVersaoDTO&) = default;

  // The properties in declaration order, which is also their order on the wire.
  template <typename TSelf, typename TVisitor> static void Properties(TSelf& pSelf, TVisitor& pVisitor)
  {
    pVisitor.Text("versao", pSelf.versao);
    pVisitor.Text("link", pSelf.link);
    pVisitor.Text("sha256", pSelf.sha256);
  }
};

using TVersaoDTOList = QList<TVersaoDTO>;
