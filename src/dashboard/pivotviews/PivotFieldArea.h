#pragma once

#include "dashboard/pivot/PivotLayout.h"

#include <QListWidget>

// One area of a pivot table (filter, rows, columns, data, or the hidden fields
// of the field list) as a strip of field headers. Headers are dragged between
// the areas of one pivot view; dropping asks the view to move the field.
class TPivotFieldArea : public QListWidget
{
  Q_OBJECT

public:
  static constexpr const char* CMimeType = "application/x-vadu-pivot-field";

  TPivotFieldArea(TPivotArea pArea, QObject* pOwner, QWidget* pParent = nullptr);

  // What a header carries while dragged: its field and the view it belongs
  // to, so that only the areas of the same view take it.
  static QMimeData* NewFieldMimeData(const QObject* pOwner, const QString& pField);

  TPivotArea Area() const { return FArea; }
  QObject* Owner() const { return FOwner; }
  // Puts the headers: one per field with its caption and tool tip.
  void SetFields(const QStringList& pFields, const QStringList& pCaptions, const QStringList& pToolTips);
  QStringList Fields() const;

Q_SIGNALS:
  void FieldDropped(const QString& pField, TPivotArea pArea, int pIndex);
  void FieldMenuRequested(const QString& pField, const QPoint& pGlobalPos);

protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& pItems) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* pEvent) override;
  void dragMoveEvent(QDragMoveEvent* pEvent) override;
  void dropEvent(QDropEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
  bool Accepts(const QDropEvent* pEvent) const;
  // While dragging over the strip: a move when Accepts, refused otherwise.
  void TakeAsMove(QDropEvent* pEvent) const;

  TPivotArea FArea;
  QObject* FOwner;
};
