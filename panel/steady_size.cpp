/*
 * Measures each text on a throwaway label set up like the real one, then fixes the real label at
 * the largest size found, again after each font or style change.
 */
#include "panel/steady_size.h"

#include <QEvent>
#include <QObject>

#include <utility>

namespace {

class SteadySize : public QObject {
public:
    SteadySize(QLabel* label, QStringList texts) : QObject(label), label_(label), texts_(std::move(texts)) {
        fit();
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
        // False lets the label handle the event itself as well.
        return false;
    }

private:
    // The size the label would ask for with each text, from a label like it.
    void fit() {
        QLabel probe;
        probe.setFont(label_->font());
        probe.setTextFormat(label_->textFormat());
        probe.setFrameStyle(label_->frameStyle());
        probe.setContentsMargins(label_->contentsMargins());
        probe.setMargin(label_->margin());
        probe.setIndent(label_->indent());
        QSize widest;
        for (const QString& text : texts_) {
            probe.setText(text);
            // Width and height grow separately: 80x20 and 60x30 give 80x30.
            widest = widest.expandedTo(probe.sizeHint());
        }
        label_->setFixedSize(widest);
    }

    QLabel* label_;
    const QStringList texts_;
};

}  // namespace

// The label is the helper's QObject parent and deletes it.
void keep_size_of_widest(QLabel* label, QStringList texts) { new SteadySize(label, std::move(texts)); }
