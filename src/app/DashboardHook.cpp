#include "app/DashboardHook.h"

#include "app/ServerPrincipalView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{
// Stands in for TServerDashboardView until the dashboard window is linked in;
// ShowDashboard then opens that class instead.
class TDashboardPendingView final : public TServerBaseMDIChildView
{
  Q_OBJECT

public:
  explicit TDashboardPendingView(QWidget* pParent = nullptr) : TServerBaseMDIChildView(pParent)
  {
    setWindowTitle(QStringLiteral("Dashboard"));
    auto* lLabel = new QLabel(QStringLiteral("Dashboard"), this);
    lLabel->setAlignment(Qt::AlignCenter);
    auto* lLayout = new QVBoxLayout(this);
    lLayout->addWidget(lLabel);
  }
};
} // namespace

void ShowDashboard(TServerPrincipalView& pPrincipalView)
{
  pPrincipalView.ShowChildView<TDashboardPendingView>();
}

#include "DashboardHook.moc"
