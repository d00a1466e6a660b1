#pragma once

#include <QDialog>

class QTextBrowser;

// F1: a short page on what an operator does in the program during a night and
// the keys that reach every action.
class THelpView final : public QDialog
{
  Q_OBJECT

public:
  explicit THelpView(QWidget* pParent = nullptr);

  QTextBrowser* TxtAjuda = nullptr;
};
