/*
 * Implements the server resource on TWebResource: Find reads this server's record by its API key
 * under /rest/servidor/, and NewServidorResource returns a new instance per call.
 */
#include "web/ServidorResource.h"

#include "web/WebResource.h"

namespace
{
class TServidorResource final : public TWebResource, public IServidorResource
{
public:
  std::optional<TServidorDTO> Find(const QString& pServidorApiKey) override
  {
    return ReadByKey<TServidorDTO>(QStringLiteral("/rest/servidor/"), pServidorApiKey, CMsgServidorKey);
  }
};
} // namespace

std::unique_ptr<IServidorResource> NewServidorResource()
{
  return std::make_unique<TServidorResource>();
}
