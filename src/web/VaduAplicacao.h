#pragma once

// The applications of the product family whose latest version the web system publishes.
enum class TVaduAplicacao
{
  appServer,
  appPDV,
  appCheckin,
  appTicket
};
