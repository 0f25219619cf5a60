/*
 * Builds a modal dialog with the text, a titled read-only table filled by riempiTabella, a
 * print-preview button and the message buttons in MessageButtons' order. Each message button
 * stores its DialogResult in m_result and accepts, and ask() resets m_result to None before
 * exec(), so a box closed in any other way gives None. Esc is handled in keyPressEvent: it clicks
 * the escape button when there is one and rejects otherwise. The original text and table are kept
 * so that stampa() previews the same contents.
 */
#include "ui/TableMessageBox.h"

#include "report/TableReport.h"
#include "ui/MessageButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The accessible description and tooltip of each button; a value outside the four gets an empty
// text.
QString descrizione(DialogButton b)
{
    switch (b) {
    case DialogButton::Yes:
        return QStringLiteral("Risponde Si alla domanda");
    case DialogButton::No:
        return QStringLiteral("Risponde No alla domanda");
    case DialogButton::OK:
        return QStringLiteral("Chiude il messaggio");
    case DialogButton::Cancel:
        return QStringLiteral("Annulla l'operazione");
    }
    return QString();
}
} // namespace

void riempiTabella(QTableWidget* tabella, const DialogTable& table)
{
    // clear() removes the items and the header labels, so a refill starts fresh; the column count
    // comes only from `columns`.
    tabella->clear();
    tabella->setColumnCount(table.columns.size());
    tabella->setHorizontalHeaderLabels(table.columns);
    // The total takes one extra row at the end, e.g. 3 rows plus a total give 4 rows, with the
    // total at index 3.
    const int righe = table.rows.size() + (table.total.isEmpty() ? 0 : 1);
    tabella->setRowCount(righe);
    auto metti = [&](int r, const QStringList& texts, bool bold) {
        for (int c = 0; c < table.columns.size(); ++c) {
            // A row shorter than the columns gets empty cells; texts beyond the last column are
            // dropped.
            auto* item = new QTableWidgetItem(c < texts.size() ? texts[c] : QString());
            // rightAligned holds column indexes.
            if (table.rightAligned.contains(c))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            tabella->setItem(r, c, item);
        }
    };
    for (int r = 0; r < table.rows.size(); ++r)
        metti(r, table.rows[r], false);
    if (!table.total.isEmpty())
        metti(righe - 1, table.total, true);
    // Columns first fit their contents, then the last one stretches to fill the width.
    tabella->resizeColumnsToContents();
    tabella->horizontalHeader()->setStretchLastSection(true);
}

TableMessageBox::TableMessageBox(const QString& text, const DialogTable& table, MsgType type,
                                 DialogButtons buttons, QWidget* parent)
    : QDialog(parent), m_text(text), m_table(table)
{
    setObjectName(QStringLiteral("fTabellaMessaggio"));
    setWindowTitle(Dialogs::captionFor(type));
    setModal(true);

    QString mostrato = text;
    // "\r\n" is replaced first, so a Windows line end gives one break rather than two; any lone
    // "\r" that remains then becomes a break as well.
    mostrato.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    testo = new QLabel(mostrato, this);
    testo->setObjectName(QStringLiteral("testo"));
    testo->setWordWrap(true);
    testo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The accessible name keeps the text as passed, line ends unchanged.
    testo->setAccessibleName(text);
    titolo = new QLabel(table.title, this);
    titolo->setObjectName(QStringLiteral("titolo"));
    QFont f = titolo->font();
    f.setBold(true);
    titolo->setFont(f);
    titolo->setAccessibleName(table.title);

    tabella = new QTableWidget(this);
    tabella->setObjectName(QStringLiteral("tabella"));
    tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella->verticalHeader()->hide();
    tabella->setAccessibleName(table.title);
    tabella->setAccessibleDescription(QStringLiteral("Una riga per voce; l'ultima è il totale"));
    tabella->setToolTip(tabella->accessibleDescription());
    riempiTabella(tabella, table);

    stampaButton = new QPushButton(QStringLiteral("S&tampa..."), this);
    stampaButton->setObjectName(QStringLiteral("stampa"));
    stampaButton->setAccessibleName(QStringLiteral("Stampa"));
    stampaButton->setAccessibleDescription(
        QStringLiteral("Anteprima della tabella, da stampare o salvare in PDF"));
    stampaButton->setToolTip(stampaButton->accessibleDescription());
    // Not auto-default, so Enter still presses the default message button even while this button
    // has the focus.
    stampaButton->setAutoDefault(false);
    connect(stampaButton, &QPushButton::clicked, this, &TableMessageBox::stampa);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(stampaButton);
    pulsanti->addStretch();
    for (DialogButton b : MessageButtons::ordered(buttons)) {
        auto* p = new QPushButton(Dialogs::buttonText(b), this);
        QString nome = Dialogs::buttonText(b);
        nome.remove(u'&');
        p->setAccessibleName(nome);
        p->setAccessibleDescription(descrizione(b));
        p->setToolTip(p->accessibleDescription());
        // Each button captures its own DialogButton and sets the result before accept(), so ask()
        // returns it.
        connect(p, &QPushButton::clicked, this, [this, b] {
            m_result = MessageButtons::resultFor(b);
            accept();
        });
        pulsanti->addWidget(p);
        m_buttons.append({p, b});
    }
    QPushButton* def = button(MessageButtons::defaultButton(buttons));
    def->setDefault(true);
    // The default button takes the focus, so Enter answers with it at once.
    def->setFocus();
    const auto esc = MessageButtons::escapeButton(buttons);
    // Null when MessageButtons names no escape; keyPressEvent then rejects, and the result stays
    // None.
    m_escape = esc ? button(*esc) : nullptr;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(testo);
    layout->addWidget(titolo);
    // Stretch factor 1 gives any extra height to the table.
    layout->addWidget(tabella, 1);
    layout->addLayout(pulsanti);
    resize(820, 440);
}

QPushButton* TableMessageBox::button(DialogButton b) const
{
    for (const auto& m : m_buttons)
        if (m.second == b)
            return m.first;
    return nullptr;
}

DialogResult TableMessageBox::ask()
{
    // Reset on each call, so a box asked a second time does not return the earlier answer.
    m_result = DialogResult::None;
    exec();
    return m_result;
}

void TableMessageBox::stampa()
{
    // The preview gets the text as passed, before its line ends were normalised, and the same
    // table.
    TableReport::preview(m_text, m_table, this);
}

void TableMessageBox::keyPressEvent(QKeyEvent* event)
{
    // Esc is handled here instead of by QDialog, so it acts as the escape button and sets
    // m_result; without an escape button it rejects.
    if (event->key() == Qt::Key_Escape) {
        if (m_escape)
            m_escape->click();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
