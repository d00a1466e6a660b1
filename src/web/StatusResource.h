#pragma once

#include <QString>

#include <memory>

// Whether the web system is up.
// A resource sends one request per call and lives for one call; see TWebResource.
class IStatusResource
{
public:
  virtual ~IStatusResource() = default;

  // True only when the web system answers 200 with something other than an
  // HTML page. Never raises: a failure to reach the web system is logged as
  // "TStatusResource.Online: " and its cause (libcurl's, for a transport
  // failure), which pCause receives too when given.
  virtual bool Online(QString* pCause = nullptr) = 0;
};

std::unique_ptr<IStatusResource> NewStatusResource();
