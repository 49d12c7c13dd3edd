/*
 * Asks for the values of a template's variables and returns the body with them filled in.
 * PreencheVariaveisModelo finds the variables, loads their names into the one shared dialog, shows
 * it and, once it is accepted, passes on the second column from top to bottom. Row i must stay
 * paired with variable i from the search to the replacement, since values travel by position and
 * not by name. The dialog keeps its rows between uses, so prepara has to run before each showing.
 */
#include "clinical_documents/FormVariaveisRec.h"

#include <QtCore/QEvent>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "core/VariaveisModelo.h"
#include "ui_FormVariaveisRec.h"

namespace {

// Empty until setMostraVariaveis stores a function; while it is empty the dialog runs through
// exec().
std::function<int(TFormVariaveisRec&)>& variaveisMostra()
{
    static std::function<int(TFormVariaveisRec&)> m;
    return m;
}

}  // namespace

TFormVariaveisRec::TFormVariaveisRec(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormVariaveisRec>())
{
    m_ui->setupUi(this);
    PanelTitulo = m_ui->PanelTitulo;
    Grid = m_ui->Grid;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    QFont f = PanelTitulo->font();
    f.setBold(true);
    PanelTitulo->setFont(f);
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Variavel"), QStringLiteral("Valor")});
    Grid->setColumnWidth(0, 140);
    Grid->setColumnWidth(1, 170);
    Grid->verticalHeader()->hide();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Releasing Enter anywhere in the dialog is "&Ok".
    installEventFilter(this);
    // The grid and its viewport receive events of their own, which a filter on the dialog alone
    // would miss unless they were passed up to it.
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
}

TFormVariaveisRec::~TFormVariaveisRec() = default;

void TFormVariaveisRec::prepara(const QString& titulo, const QStringList& nomes)
{
    PanelTitulo->setText(titulo);
    Grid->clearContents();
    Grid->setRowCount(int(nomes.size()));
    for (int i = 0; i < nomes.size(); ++i) {
        auto* nome = new QTableWidgetItem(nomes.at(i));
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(i, 0, nome);
        Grid->setItem(i, 1, new QTableWidgetItem(QString()));
    }
    if (!nomes.isEmpty()) Grid->setCurrentCell(0, 1);
}

QStringList TFormVariaveisRec::valores() const
{
    QStringList r;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        // A cell without an item yields an empty string, so the list keeps one entry per row and
        // later values do not shift to another variable.
        const QTableWidgetItem* it = Grid->item(i, 1);
        r << (it ? it->text() : QString());
    }
    return r;
}

bool TFormVariaveisRec::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // A value being typed is kept before the dialog closes.
            Grid->setCurrentItem(nullptr);
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

TFormVariaveisRec& FormVariaveisRec()
{
    // Created without a parent and never deleted, so the returned reference stays valid for the
    // rest of the run.
    static TFormVariaveisRec* dialogo = new TFormVariaveisRec;
    return *dialogo;
}

void setMostraVariaveis(std::function<int(TFormVariaveisRec&)> mostra) { variaveisMostra() = std::move(mostra); }

std::optional<QString> PreencheVariaveisModelo(const QString& titulo, const QString& corpo)
{
    const QList<modelo::Variavel> vars = modelo::procuraVariaveis(corpo);
    if (vars.isEmpty()) return corpo;
    QStringList nomes;
    for (const modelo::Variavel& v : vars) nomes << v.nome;
    TFormVariaveisRec& f = FormVariaveisRec();
    f.prepara(titulo, nomes);
    // A replacement function must return QDialog::Accepted to confirm; any other number counts as
    // a cancel.
    const int r = variaveisMostra() ? variaveisMostra()(f) : f.exec();
    if (r != QDialog::Accepted) return std::nullopt;
    return modelo::preencheVariaveis(corpo, vars, f.valores());
}
