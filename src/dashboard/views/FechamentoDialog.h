#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

// Asks for the event of a closing report ("Fechamento"): the events of the
// database, newest first, tonight's event chosen (FindEventoNoite). The
// report is previewed ("Visualizar") or written to a PDF file ("Salvar
// PDF...").
class TFechamentoDialog : public QDialog
{
  Q_OBJECT

public:
  // The result of exec() for "Salvar PDF...".
  static constexpr int CSalvarPdf = 2;

  explicit TFechamentoDialog(QWidget* pParent = nullptr);

  // The chosen event; 0 when there is none.
  qint64 EventoId() const;
  QString EventoNome() const;

  QComboBox* CbxEvento = nullptr;
  QPushButton* BtnVisualizar = nullptr;
  QPushButton* BtnSalvarPdf = nullptr;
};

// The "Fechamento" button of the dashboard: asks for the event and opens the
// print preview of its closing report over the period from pInicial to
// pFinal (all of the event's when they are invalid), from which it prints, or
// writes it to a PDF file the user names (proposed: the event and the date, in
// the documents folder). Says so when the database holds no event. Returns the
// PDF file written, empty when none was.
QString ShowFechamento(QWidget* pParent, const QDateTime& pInicial, const QDateTime& pFinal);
