#include "FindBar.h"

#include "Accessibility.h"
#include "Rules.h"
#include "StringGrid.h"
#include "SubscriberTableModel.h"
#include "Text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

FindBar::FindBar(StringGrid& grid, const SubscriberColumns& rows,
                 const SubscriberTableModel& records, QWidget* parent)
    : QWidget(parent), grid_(grid), rows_(rows), records_(records) {
    setObjectName(QStringLiteral("FindBar"));
    auto* label = new QLabel(QStringLiteral("Найти по &имени:"), this);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("FindBox"));
    box_->setAccessibleName(QStringLiteral("Найти по имени"));
    box_->setClearButtonEnabled(true);
    box_->setMinimumWidth(200);
    label->setBuddy(box_);
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("FindPrevious"));
    previous->setText(QStringLiteral("Предыдущий"));
    previous->setToolTip(QStringLiteral("Предыдущий (Shift+F3)"));
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setText(QStringLiteral("Следующий"));
    next->setToolTip(QStringLiteral("Следующий (F3)"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("FindResult"));
    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("FindClose"));
    closeButton->setText(QStringLiteral("Закрыть"));
    closeButton->setToolTip(QStringLiteral("Закрыть (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(label);
    row->addWidget(box_);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(result_, 1);
    row->addWidget(closeButton);

    connect(box_, &QLineEdit::textEdited, this, [this] { find(1, true); });
    connect(box_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    hide();
}

void FindBar::open() {
    show();
    box_->setFocus(Qt::ShortcutFocusReason);
    box_->selectAll();
    // A screen reader does not follow the focus into a row just shown: it is told where it is.
    Accessibility::announce(this, QStringLiteral("Найти по имени: введите часть имени абонента"));
}

void FindBar::findNext() { find(1, false); }
void FindBar::findPrevious() { find(-1, false); }

QString FindBar::result() const { return result_->text(); }

void FindBar::listChanged() {
    cached_.reset();
    highlightMoved();
}

const std::vector<int>& FindBar::matches() const {
    // A move of the highlight looks again for the same text in the same list: from the cache.
    if (cached_ && cached_->text == box_->text())
        return cached_->rows;
    cached_.emplace();
    cached_->text = box_->text();
    std::vector<int>& rows = cached_->rows;
    const std::string part = lowerCase(toCp(box_->text()));
    if (part.empty())
        return rows;
    const int count = records_.rowCount();
    for (int position = 0; position < count; ++position) {
        if (nameContains(records_.recordAt(position), part)) {
            const int row = rows_.rowOf(position);
            if (row >= 0)
                rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FindBar::highlightMoved() {
    if (!isVisible() || box_->text().isEmpty() || finding_)
        return;
    // Which match the highlight is on now, if it is on one; how many there are otherwise.
    const std::vector<int>& rows = matches();
    const auto at = std::find(rows.begin(), rows.end(), grid_.Row() - 1);
    if (rows.empty())
        result_->setText(QStringLiteral("Не найдено"));
    else if (at != rows.end())
        result_->setText(QStringLiteral("%1 из %2").arg(at - rows.begin() + 1).arg(rows.size()));
    else
        result_->setText(QStringLiteral("Найдено: %1").arg(rows.size()));
}

void FindBar::find(int step, bool fromHere) {
    if (box_->text().isEmpty()) {
        result_->clear();
        return;
    }
    // The rows of the matches, in the grid's order.
    const int count = records_.rowCount();
    const std::vector<int>& matches = this->matches();
    if (matches.empty()) {
        result_->setText(QStringLiteral("Не найдено"));
        Accessibility::announce(this, QStringLiteral("Не найдено"));
        return;
    }
    const int here = grid_.Row() - 1; // -1: no row highlighted
    std::size_t at = 0;
    if (step > 0) {
        const int from = fromHere ? here : here + 1;
        at = static_cast<std::size_t>(
            std::lower_bound(matches.begin(), matches.end(), std::max(from, 0)) - matches.begin());
        if (at == matches.size())
            at = 0; // round to the first
    } else {
        const int before = here < 0 ? count : here;
        const auto it = std::lower_bound(matches.begin(), matches.end(), before);
        at = it == matches.begin() ? matches.size() - 1
                                   : static_cast<std::size_t>(it - matches.begin()) - 1;
    }
    finding_ = true;
    grid_.selectCell(std::max(grid_.Col(), 0), matches[at] + 1);
    finding_ = false;
    result_->setText(QStringLiteral("%1 из %2").arg(at + 1).arg(matches.size()));
    // The reader says whom the highlight moved to: the name is what was looked for.
    const TAbonent& found = records_.recordAt(rows_.positionOf(matches[at]));
    Accessibility::announce(this, QStringLiteral("%1, %2 из %3")
                                      .arg(fromCp(found.Fio.view()))
                                      .arg(at + 1)
                                      .arg(matches.size()));
}

void FindBar::close() {
    hide();
    grid_.setFocus();
    emit closed();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
