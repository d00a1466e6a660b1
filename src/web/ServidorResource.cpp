#include "web/ServidorResource.h"

#include "web/WebResource.h"

namespace
{
class TServidorResource final : public TWebResource, public IServidorResource
{
public:
  std::optional<TServidorDTO> Find(const QString& pServidorApiKey) override
  {
    CheckApiKey(pServidorApiKey, cMsgServidorKey);
    return ReadSingle<TServidorDTO>(
        ResourcePath(QStringLiteral("/rest/servidor/") + KeySegment(pServidorApiKey)));
  }
};
} // namespace

std::unique_ptr<IServidorResource> NewServidorResource()
{
  return std::make_unique<TServidorResource>();
}
