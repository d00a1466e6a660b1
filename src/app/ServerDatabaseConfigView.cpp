/*
 * Builds a fixed-size modal dialog for choosing the local server's database file, tests a path on
 * a connection of its own, and saves the tested path into the properties file in the program
 * folder. The constructor stacks three panels and wires the four buttons. Checar runs
 * TestConnection, which records FTestedPath on success, and Concluir writes only when the edit's
 * text still equals that path. IsConfigured drives start-up: it tests the saved path on a dialog
 * that stays hidden, shows the dialog only when the test fails, and answers whether a path was
 * saved. The destructor removes the connection the tests registered.
 */
#include "app/ServerDatabaseConfigView.h"

#include "common/MessageContext.h"
#include "common/OperatorMessage.h"
#include "common/ProgramFolder.h"
#include "common/StopSignals.h"
#include "config/PropertiesFile.h"
#include "config/ServerConfig.h"
#include "db/LocalDatabase.h"
#include "logging/Logger.h"
#include "views/Platform.h"
#include "views/Resources.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <QVBoxLayout>

namespace
{
// Resolved in the program folder by ProgramPath; Concluir and both start-up steps read or write
// this one file.
const QString CPropertiesFileName = QStringLiteral("VaduServer.properties");
const QString CDatabaseKey = QStringLiteral("Server.Database");

// Each band is a styled frame with an object name, so it can be found by name like the widgets
// inside it.
QFrame* NewPanel(QWidget* pParent, const QString& pName)
{
  auto* lPanel = new QFrame(pParent);
  lPanel->setObjectName(pName);
  lPanel->setFrameShape(QFrame::StyledPanel);
  return lPanel;
}
} // namespace

// The UUID suffix gives each dialog a connection name of its own, so a dialog's tests and its
// destructor touch no connection registered by another one.
TServerDatabaseConfigView::TServerDatabaseConfigView(QWidget* pParent)
    : TServerBaseModalView(pParent), FConnectionName(QStringLiteral("TServerDatabaseConfigView.") +
                                                     QUuid::createUuid().toString(QUuid::Id128))
{
  InitViewResources();
  setObjectName(QStringLiteral("TServerDatabaseConfigView"));
  setWindowTitle(QStringLiteral("Vadu | Servidor Local | Configuração da Conexão com o Banco de Dados"));
  // A tool window without a close box: the buttons are the only way out.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(913, 323);
  QFont lFont = font();
  lFont.setBold(true);
  lFont.setPointSize(14);
  setFont(lFont);

  // The panels create the buttons and labels that the loop and the connects below dereference, so
  // they must be built before those lines run.
  QWidget* lTop = CreateTitlePanel();
  QWidget* lMiddle = CreatePathPanel();
  QWidget* lBottom = CreateFooterPanel();

  auto* lLayout = new QVBoxLayout(this);
  lLayout->setContentsMargins(0, 0, 0, 0);
  lLayout->setSpacing(0);
  lLayout->addWidget(lTop);
  lLayout->addWidget(lMiddle, 1);
  lLayout->addWidget(lBottom);

  // With auto-default off, Enter in the path edit presses none of these buttons, whichever one
  // last had focus.
  for (QPushButton* lButton : {BtnLocalizar, BtnCancelar, BtnChecar, BtnConcluir})
    lButton->setAutoDefault(false);

  connect(BtnLocalizar, &QPushButton::clicked, this, &TServerDatabaseConfigView::BtnLocalizarClick);
  connect(BtnChecar, &QPushButton::clicked, this, &TServerDatabaseConfigView::BtnChecarClick);
  connect(BtnConcluir, &QPushButton::clicked, this, &TServerDatabaseConfigView::BtnConcluirClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TServerDatabaseConfigView::BtnCancelarClick);
}

// Top band, fixed at 78 pixels: the icon on the left and the two title lines stacked beside it,
// taking the spare width.
QWidget* TServerDatabaseConfigView::CreateTitlePanel()
{
  auto* lTop = NewPanel(this, QStringLiteral("cxTabControl1"));
  lTop->setFixedHeight(78);
  auto* lImage1 = new QLabel(lTop);
  lImage1->setObjectName(QStringLiteral("Image1"));
  lImage1->setPixmap(QPixmap(QStringLiteral(":/icons/banco-dados.png")));
  QFont lTitleFont = font();
  lTitleFont.setPointSize(16);
  auto* lLabel1 = new QLabel(QStringLiteral("Conexão com o Banco de Dados do Servidor Local"), lTop);
  lLabel1->setObjectName(QStringLiteral("Label1"));
  lLabel1->setFont(lTitleFont);
  auto* lLabel2 = new QLabel(QStringLiteral("Configuração"), lTop);
  lLabel2->setObjectName(QStringLiteral("Label2"));
  lLabel2->setFont(lTitleFont);
  auto* lTitles = new QVBoxLayout;
  lTitles->addWidget(lLabel1);
  lTitles->addWidget(lLabel2);
  auto* lTopLayout = new QHBoxLayout(lTop);
  lTopLayout->addWidget(lImage1);
  lTopLayout->addLayout(lTitles, 1);
  return lTop;
}

// Middle band, which gets the window's spare height: the reason label, the path row, Cancelar and
// Checar pushed right by a stretch, and the result label.
QWidget* TServerDatabaseConfigView::CreatePathPanel()
{
  auto* lMiddle = NewPanel(this, QStringLiteral("cxTabControl3"));
  auto* lCxLabel1 = new QLabel(QStringLiteral("Caminho Completo do Banco de Dados:"), lMiddle);
  lCxLabel1->setObjectName(QStringLiteral("cxLabel1"));
  EdtDatabase = new QLineEdit(lMiddle);
  EdtDatabase->setObjectName(QStringLiteral("EdtDatabase"));
  EdtDatabase->setFixedWidth(791);
  BtnLocalizar = new QPushButton(lMiddle);
  BtnLocalizar->setObjectName(QStringLiteral("BtnLocalizar"));
  BtnLocalizar->setIcon(QIcon(QStringLiteral(":/icons/localizar.png")));
  BtnLocalizar->setToolTip(QStringLiteral("Localize o Arquivo de Banco de Dados"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar Configuração"), lMiddle);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnChecar = new QPushButton(QStringLiteral("Checar Conexão"), lMiddle);
  BtnChecar->setObjectName(QStringLiteral("BtnChecar"));
  auto* lPathRow = new QHBoxLayout;
  lPathRow->addWidget(EdtDatabase);
  lPathRow->addWidget(BtnLocalizar);
  auto* lButtonRow = new QHBoxLayout;
  lButtonRow->addStretch(1);
  lButtonRow->addWidget(BtnCancelar);
  lButtonRow->addWidget(BtnChecar);
  // Stays hidden until ShowReason fills it, so a dialog opened without a reason shows no empty red
  // line.
  LblMotivo = new QLabel(lMiddle);
  LblMotivo->setObjectName(QStringLiteral("LblMotivo"));
  LblMotivo->setWordWrap(true);
  LblMotivo->setStyleSheet(QStringLiteral("color: #9b1c1c; font-size: 10pt;"));
  LblMotivo->hide();
  LblResultado = new QLabel(lMiddle);
  LblResultado->setObjectName(QStringLiteral("LblResultado"));
  LblResultado->setWordWrap(true);
  LblResultado->hide();
  auto* lMiddleLayout = new QVBoxLayout(lMiddle);
  lMiddleLayout->addWidget(LblMotivo);
  lMiddleLayout->addWidget(lCxLabel1);
  lMiddleLayout->addLayout(lPathRow);
  lMiddleLayout->addLayout(lButtonRow);
  lMiddleLayout->addWidget(LblResultado);
  return lMiddle;
}

QWidget* TServerDatabaseConfigView::CreateFooterPanel()
{
  auto* lBottom = NewPanel(this, QStringLiteral("cxTabControl2"));
  lBottom->setFixedHeight(69);
  BtnConcluir = new QPushButton(QStringLiteral("Concluir Configuração"), lBottom);
  BtnConcluir->setObjectName(QStringLiteral("BtnConcluir"));
  auto* lBottomLayout = new QHBoxLayout(lBottom);
  lBottomLayout->addStretch(1);
  lBottomLayout->addWidget(BtnConcluir);
  return lBottom;
}

// The handle fetched without opening is a temporary that is gone before removeDatabase runs, so no
// QSqlDatabase copy of the connection is alive when it is removed.
TServerDatabaseConfigView::~TServerDatabaseConfigView()
{
  if (QSqlDatabase::contains(FConnectionName))
  {
    QSqlDatabase::database(FConnectionName, false).close();
    QSqlDatabase::removeDatabase(FConnectionName);
  }
}

bool TServerDatabaseConfigView::TestConnection(const QString& pPath)
{
  try
  {
    // The first test registers the connection with Qt's InterBase driver; later tests reuse it
    // under the same name.
    QSqlDatabase lConnection = QSqlDatabase::contains(FConnectionName)
                                   ? QSqlDatabase::database(FConnectionName, false)
                                   : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnectionName);
    // Closed before the credentials are set, since they apply only at the next open.
    lConnection.close();
    const TServerConfig& lConfig = TServerConfig::Instance();
    // An empty configured user falls back to SYSDBA; the password is used as configured, empty or
    // not.
    lConnection.setUserName(lConfig.DatabaseUser().isEmpty() ? QStringLiteral("SYSDBA")
                                                             : lConfig.DatabaseUser());
    lConnection.setPassword(lConfig.DatabasePassword());
    // An empty path would let the engine pick a default database; it names none.
    const bool lOpened =
        !pPath.isEmpty() && OpenLocalDatabase(lConnection, pPath, lConfig.LocalDatabaseServer());
    // Cleared on success, so a cause left by an earlier failure is not shown after a later
    // success.
    FLastError = lOpened ? QString() : lConnection.lastError().text();
    lConnection.close();
    // Example: path A opens, so FTestedPath is A; A then fails, so FTestedPath is cleared and
    // Concluir refuses A. If B fails instead, FTestedPath stays A, but Concluir still refuses,
    // because the edit holds B. FConnected is never reset.
    if (lOpened)
    {
      FConnected = true;
      FTestedPath = pPath;
    }
    else if (pPath == FTestedPath)
      FTestedPath.clear();
    return lOpened;
  }
  catch (...)
  {
    // Any exception becomes false, with its message as the cause; FTestedPath is left as it was.
    FLastError = CurrentExceptionMessage();
    return false;
  }
}

void TServerDatabaseConfigView::showEvent(QShowEvent* pEvent)
{
  TServerBaseModalView::showEvent(pEvent);
  // The cursor starts in the path edit, so the user can type a path at once.
  EdtDatabase->setFocus();
}

void TServerDatabaseConfigView::BtnLocalizarClick()
{
  const QString lFileName = ChooseFileToOpen(this, QStringLiteral("Localize o Arquivo de Banco de Dados"),
                                             QStringLiteral("Arquivo de Banco de Dados (*.FDB *.fdb)"));
  // A dismissed file dialog returns an empty name and leaves the edit as it was; a chosen name is
  // stored as an absolute path.
  if (!lFileName.isEmpty())
    EdtDatabase->setText(QFileInfo(lFileName).absoluteFilePath());
}

void TServerDatabaseConfigView::ShowResultado(const QString& pText, TSeverity pSeverity)
{
  // svInfo is green, svWarn amber, and any other severity the same red that LblMotivo uses.
  const QString lColor = pSeverity == TSeverity::svInfo   ? QStringLiteral("#1b5e20")
                         : pSeverity == TSeverity::svWarn ? QStringLiteral("#8a5300")
                                                          : QStringLiteral("#9b1c1c");
  LblResultado->setStyleSheet(QStringLiteral("color: %1; font-size: 10pt;").arg(lColor));
  LblResultado->setText(pText);
  LblResultado->show();
}

void TServerDatabaseConfigView::BtnChecarClick()
{
  // An empty path is refused before any test, with a warning rather than a connection error.
  if (EdtDatabase->text().isEmpty())
  {
    ShowResultado(QStringLiteral("Você deve informar o caminho completo do banco de dados!"),
                  TSeverity::svWarn);
    return;
  }
  if (TestConnection(EdtDatabase->text()))
  {
    ShowResultado(QStringLiteral("Conexão com o banco de dados realizada com sucesso!"), TSeverity::svInfo);
    // Focus moves to Concluir, the step that follows a successful test.
    BtnConcluir->setFocus();
    return;
  }
  QString lText = QStringLiteral("Não foi possível fazer uma conexão com o banco de dados!");
  // A blank driver error is neither logged nor appended; a non-blank one is logged raw and shown
  // as OperatorMessage phrases it.
  if (!FLastError.trimmed().isEmpty())
  {
    Logger().Error(QStringLiteral("TServerDatabaseConfigView.BtnChecarClick: ") + FLastError);
    lText += u'\n' + OperatorMessage(FLastError);
  }
  ShowResultado(lText, TSeverity::svError);
}

void TServerDatabaseConfigView::BtnConcluirClick()
{
  // Only the text that passed its test is saved: a path changed after it, or
  // emptied, would leave the program without a database.
  if (!FConnected || EdtDatabase->text().isEmpty() || EdtDatabase->text() != FTestedPath)
  {
    ShowResultado(QStringLiteral("Você deve primeiro checar a conexão com o banco de dados!"),
                  TSeverity::svWarn);
    return;
  }
  // The same file that IsConfigured reads at start-up.
  const QString lFileName = ProgramPath(CPropertiesFileName);
  // When the file may not be written, the message names the key, the tested value and the file, so
  // someone with the rights can write the line by hand.
  if (!MaySaveFile(lFileName))
  {
    // The installed copy's settings are root's: the operators may not aim the
    // program at another database.
    MessageContext().Show(
        QStringLiteral("ATENÇÃO! Somente o administrador do sistema pode alterar o banco de dados deste "
                       "computador. Peça a ele que grave %1=%2 em %3.")
            .arg(CDatabaseKey, EdtDatabase->text(), lFileName),
        TSeverity::svWarn);
    return;
  }
  try
  {
    // The file is loaded first so its other properties are written back unchanged; only
    // Server.Database is replaced.
    auto lFile = NewPropertiesFile();
    lFile->LoadFromFile(lFileName);
    lFile->SetPropertyItem(CDatabaseKey, EdtDatabase->text());
    lFile->SaveToFile(lFileName);
  }
  catch (...)
  {
    // The writer's own error, as the platform's error box would show it.
    MessageContext().Show(CurrentExceptionMessage(), TSeverity::svError);
    return;
  }
  // The main window that follows says it worked; no box to click away.
  FConfigured = true;
  ShowResultado(QStringLiteral("Configuração realizada com sucesso!"), TSeverity::svInfo);
  // Ends the exec in IsConfigured with Accepted.
  accept();
}

void TServerDatabaseConfigView::BtnCancelarClick()
{
  // The question defaults to No. A Yes calls done directly, because calling reject would come back
  // here and ask again.
  if (MessageContext().Question(QStringLiteral("Tem certeza que deseja cancelar a configuração?"),
                                TResponse::reNo) == TResponse::reYes)
    done(QDialog::Rejected);
}

void TServerDatabaseConfigView::reject()
{
  // At shutdown the dialog closes without its question.
  if (StopRequested())
    done(QDialog::Rejected);
  else
    BtnCancelarClick();
}

void TServerDatabaseConfigView::ShowReason(const QString& pPath)
{
  // The path is shown even when empty, as it is when the properties file was missing.
  QString lText =
      QStringLiteral("O banco de dados configurado em Server.Database não pôde ser aberto: ") + pPath;
  if (!FLastError.trimmed().isEmpty())
    lText += QStringLiteral("\n") + OperatorMessage(FLastError);
  lText +=
      QStringLiteral("\nInforme o arquivo do banco de dados, cheque a conexão e conclua a configuração.");
  LblMotivo->setText(lText);
  LblMotivo->show();
  // The failed path goes into the edit, so the user can test it again as it is or correct it.
  EdtDatabase->setText(pPath);
}

// Leaves a non-empty Server.Database untouched. Otherwise it points the key at VADUSERVER.FDB in
// the program folder. Errors from reading or writing the file reach the caller.
void TServerDatabaseConfigView::SettingDefaultConfiguration()
{
  const QString lFileName = ProgramPath(CPropertiesFileName);
  auto lFile = NewPropertiesFile();
  lFile->LoadFromFile(lFileName);
  if (!lFile->GetPropertyItem(CDatabaseKey).isEmpty())
    return;
  lFile->SetPropertyItem(CDatabaseKey, ProgramPath(QStringLiteral("VADUSERVER.FDB")));
  lFile->SaveToFile(lFileName);
}

bool TServerDatabaseConfigView::IsConfigured()
{
  bool lResult = false;
  try
  {
    // The view is built even when the test passes, because it owns the test connection; leaving
    // the scope destroys it and removes that connection.
    TServerDatabaseConfigView lView;
    const QString lFileName = ProgramPath(CPropertiesFileName);
    bool lOpened = false;
    QString lPath;
    // Without the file, lPath stays empty and lOpened false, so the dialog opens with an empty
    // path.
    if (QFileInfo::exists(lFileName))
    {
      auto lFile = NewPropertiesFile();
      lFile->LoadFromFile(lFileName);
      lPath = lFile->GetPropertyItem(CDatabaseKey);
      lOpened = lView.TestConnection(lPath);
    }
    if (lOpened)
      lResult = true;
    else
    {
      lView.ShowReason(lPath);
      // Blocks until Concluir accepts or the dialog is rejected; only a completed save makes
      // Configured true.
      lView.exec();
      lResult = lView.Configured();
    }
  }
  catch (...)
  {
    // Any exception, from building the view, reading the file or the dialog, makes the answer
    // false.
    lResult = false;
  }
  // The test read the database credentials; the working connection must read
  // the file again, with the path the dialog may just have written.
  TServerConfig::FreeInstance();
  return lResult;
}
