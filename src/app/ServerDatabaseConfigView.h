#pragma once

#include "common/MessageContext.h"
#include "views/BaseViews.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog in which the user names the local database file when start-up
// cannot open the configured one. It tests a path on a connection of its own
// and, on Concluir, writes the edit's text into VaduServer.properties as
// Server.Database, only when that very text passed its test: the program never
// goes on with a path that did not open. It also carries the two start-up
// steps that use it.
class TServerDatabaseConfigView final : public TServerBaseModalView
{
  Q_OBJECT

public:
  explicit TServerDatabaseConfigView(QWidget* pParent = nullptr);
  ~TServerDatabaseConfigView() override;

  // Writes the default Server.Database (program folder + VADUSERVER.FDB) when
  // the key is missing or empty. Raises the reader's "File ... not found!" when
  // VaduServer.properties is missing.
  static void SettingDefaultConfiguration();
  // True when the configured database opens, or when the user saved a path
  // that opened in the dialog. Leaving the dialog otherwise is false, even
  // after a successful test. Never raises: a failure is the answer false.
  static bool IsConfigured();

  // Opens and closes the dialog's own connection on pPath; true when it opened.
  // Never raises and says nothing; LastError keeps the cause of a failure as
  // the database client gave it.
  bool TestConnection(const QString& pPath);
  const QString& LastError() const { return FLastError; }
  // True once a connection test succeeded while the dialog existed.
  bool Connected() const { return FConnected; }
  // True once Concluir saved a tested path.
  bool Configured() const { return FConfigured; }

  // Why the dialog appeared: the configured database and the cause it did not open.
  QLabel* LblMotivo = nullptr;
  // The outcome of the last "Checar Conexão" or "Concluir Configuração",
  // inside the dialog: no box to click away.
  QLabel* LblResultado = nullptr;
  QLineEdit* EdtDatabase = nullptr;
  QPushButton* BtnLocalizar = nullptr;
  QPushButton* BtnCancelar = nullptr;
  QPushButton* BtnChecar = nullptr;
  QPushButton* BtnConcluir = nullptr;

public Q_SLOTS:
  void BtnLocalizarClick();
  void BtnChecarClick();
  void BtnConcluirClick();
  void BtnCancelarClick();
  // Esc asks like Cancelar: the dialog has no other way out.
  void reject() override;

  // Says at the top of the dialog why it appeared, with the path of the last
  // test, which it puts into the edit.
  void ShowReason(const QString& pPath);

protected:
  void showEvent(QShowEvent* pEvent) override;

private:
  // The window's three bands, top to bottom: the title, the path with its
  // buttons and messages, "Concluir Configuração".
  QWidget* CreateTitlePanel();
  QWidget* CreatePathPanel();
  QWidget* CreateFooterPanel();
  void ShowResultado(const QString& pText, TSeverity pSeverity);

  QString FConnectionName;
  bool FConnected = false;
  bool FConfigured = false;
  // The path of the last successful test.
  QString FTestedPath;
  QString FLastError;
};
