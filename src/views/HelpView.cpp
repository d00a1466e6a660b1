/*
 * Shows a fixed Portuguese help page in a read-only text browser with a single "Fechar" button
 * that closes the dialog. The page is an HTML raw string literal converted with fromUtf8, so its
 * accented letters come through intact. Nothing on the page is derived from the real shortcuts or
 * screens: when a key, a button or a closing rule changes elsewhere, this text has to be edited by
 * hand to match.
 */
#include "views/HelpView.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace
{
// Covers the main screen's columns, the program's shortcut keys, the sync window's keys and what
// happens when the program closes with pending records. Keep the Alt letters here in step with the
// actual shortcuts.
const char* const CAjuda = R"(
<h2>Vadu | Servidor Local: ajuda do operador</h2>
<h3>A tela principal</h3>
<p>Mostra a noite em um relance: uma linha por evento aberto ou com registros pendentes, com os
pendentes de envio por tipo, o último envio completo, o último resultado (ou o erro, com a hora), os
ingressos vendidos na noite por origem, os check-ins feitos e pendentes, as fichas e o caixa da noite.
Abra uma linha (seta para a direita ou clique no triângulo) para ver os registros pendentes e o último
erro de cada tipo. A tela se atualiza sozinha a cada minuto e depois de cada sincronização.</p>
<h3>Teclas</h3>
<table border="1" cellpadding="4" cellspacing="0">
<tr><td>Alt+S</td><td>Sincronizar Dados: baixa o catálogo e abre a janela de sincronização</td></tr>
<tr><td>Alt+D</td><td>Dashboard</td></tr>
<tr><td>Alt+F</td><td>Fale Conosco</td></tr>
<tr><td>Alt+W</td><td>WebSite</td></tr>
<tr><td>Alt+A</td><td>Sincronizar tudo agora (tela principal)</td></tr>
<tr><td>F1</td><td>Esta ajuda</td></tr>
<tr><td>Ctrl+Q</td><td>Fechar o programa</td></tr>
<tr><td>Tab / Shift+Tab</td><td>Passa de um campo ou botão para o próximo</td></tr>
<tr><td>Espaço</td><td>Aciona o botão destacado em azul</td></tr>
</table>
<h3>Janela de sincronização</h3>
<p>Escolha o evento na lista com as setas e use Alt+N (Download das vendas), Alt+U (Upload dos
registros pendentes), Alt+T (Sincronizar tudo agora) ou Alt+C (Cancelar). O resultado de cada ação
aparece na própria janela. Um upload sem registros pendentes não envia nada e não pergunta nada.</p>
<h3>Ao fechar o programa</h3>
<p>Com registros pendentes, o programa oferece <b>Enviar agora e fechar</b>, <b>Fechar mesmo assim</b>
ou <b>Cancelar</b>. Durante uma sincronização, ele fecha quando ela terminar, ou a interrompe se você
pedir: o que já chegou ao sistema web fica gravado e o restante continua pendente.</p>
)";
} // namespace

THelpView::THelpView(QWidget* pParent) : QDialog(pParent)
{
  setObjectName(QStringLiteral("THelpView"));
  setWindowTitle(QStringLiteral("Ajuda"));
  resize(720, 560);
  TxtAjuda = new QTextBrowser(this);
  TxtAjuda->setObjectName(QStringLiteral("TxtAjuda"));
  // setHtml rather than plain text, so the headings, the table and the bold marks render.
  TxtAjuda->setHtml(QString::fromUtf8(CAjuda));
  auto* lButtons = new QDialogButtonBox(this);
  // The ampersand makes Alt+F this dialog's shortcut. RejectRole makes the button emit rejected,
  // which the connect below turns into reject().
  QPushButton* lFechar = lButtons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
  lFechar->setObjectName(QStringLiteral("BtnFechar"));
  connect(lButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* lLayout = new QVBoxLayout(this);
  // Stretch factor 1 gives the browser all extra height, and the button row keeps its own.
  lLayout->addWidget(TxtAjuda, 1);
  lLayout->addWidget(lButtons);
}
