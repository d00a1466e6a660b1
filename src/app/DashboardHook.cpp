/*
 * Opens the dashboard as a child view of the main window.
 */
#include "app/DashboardHook.h"

#include "app/ServerPrincipalView.h"
#include "dashboard/views/ServerDashboardView.h"

void ShowDashboard(TServerPrincipalView& pPrincipalView)
{
  pPrincipalView.ShowChildView<TServerDashboardView>();
}
