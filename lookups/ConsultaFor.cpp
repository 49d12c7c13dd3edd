/*
 * Lets the user pick a customer or supplier from CADASTRO in a modal dialog and keeps the code and
 * CGC of the chosen row for the caller. Changes to the text, the active box or the type buttons go
 * to m_digitacao, which calls Busca() after a pause; Busca() turns the text into a pattern through
 * filtro() and rebuilds the statement. mostra() resets the result and runs the dialog,
 * FormActivate() prepares each showing, and done() stores the result before closing. One dialog is
 * shared by its callers, so state left in it reaches the next use.
 */
#include "lookups/ConsultaFor.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <exception>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaFor.h"

namespace {

// The dialog belongs to the window active at the first call and is destroyed with it; this pointer
// then becomes null and ConsultaFor() builds another.
QPointer<TConsultaFor> consultaForInstancia;

const char* const consultaForCampos = "SELECT FIRST 25 FORNECEDOR, NOME, FANTASIA, CGC, CPF, TELEFONE, UF, CIDADE, TIPOCLIENTE";

// The pattern is longer than the columns it is compared with.
const QString consultaForValor = QStringLiteral("CAST(:BUSCA AS VARCHAR(200)) ESCAPE '\\'");

// Counts positions from 1, as the callers below do: inicio 3 and tamanho 3 read the third to fifth
// characters. A short text gives what it has.
QString consultaForTrecho(const QString& texto, int inicio, int tamanho) { return texto.mid(inicio - 1, tamanho); }

}  // namespace

namespace consultafor {

// The first two characters decide between document and name. 12.345/ starts with two digits, so it
// loses its punctuation and becomes %12345% for CGC and CPF; 3M has a letter in second place and
// is searched as a name. An empty text is not a document and gives %%, which matches every name
// that is not null.
Filtro filtro(const QString& digitado)
{
    Filtro f;
    const QString inicio = digitado.left(2).trimmed();
    bool digitos = !inicio.isEmpty();
    for (const QChar c : inicio) digitos = digitos && c.isDigit();
    f.documento = digitos;
    QString padrao;
    if (digitos) {
        padrao = digitado.trimmed();
        padrao.remove(u'.').remove(u'/').remove(u'-');
    } else {
        padrao = busca::semBrancosAoFim(digitado);
    }
    // What was typed is matched as typed, its own % and _ included.
    f.padrao = QStringLiteral("%") + db::escapeLike(padrao) + QStringLiteral("%");
    return f;
}

// Cuts the bare digits into the printed forms: 12345678000100 becomes 12.345.678/0001-00 and
// 12345678900 becomes 123.456.789-00. A blank number is left out, and when both are present they
// are joined by a bar.
QString CnpjCpf(const QString& cgc, const QString& cpf)
{
    const auto t = consultaForTrecho;
    const QString cnpj = cgc.trimmed().isEmpty() ? QString()
                                                 : t(cgc, 1, 2) + u'.' + t(cgc, 3, 3) + u'.' + t(cgc, 6, 3) + u'/' + t(cgc, 9, 4) + u'-' + t(cgc, 13, 2);
    const QString pf = cpf.trimmed().isEmpty() ? QString() : t(cpf, 1, 3) + u'.' + t(cpf, 4, 3) + u'.' + t(cpf, 7, 3) + u'-' + t(cpf, 10, 2);
    if (!cnpj.isEmpty() && !pf.isEmpty()) return cnpj + u'|' + pf;
    return cnpj.isEmpty() ? pf : cnpj;
}

QString TipoCliente(const QVariant& tipo)
{
    if (tipo.isNull()) return QString();
    switch (tipo.toInt()) {
    case 1: return QStringLiteral("1-DESKTOP");
    case 2: return QStringLiteral("2-DESKTOP E ASP (WEB)");
    case 3: return QStringLiteral("3-ASP (WEB)");
    case 4: return QStringLiteral("4-PHP (WEB)");
    default: return QString();
    }
}

}  // namespace consultafor

TConsultaFor* ConsultaFor()
{
    if (!consultaForInstancia) consultaForInstancia = new TConsultaFor(QApplication::activeWindow());
    return consultaForInstancia;
}

// The initial text is set before the dialog shows, because FormActivate() picks it up from the
// field; it is put in capitals here since mostra() installs the validator only later. Cancelling,
// or a code of 0, gives nullopt, while a chosen row without a CGC gives an empty text.
std::optional<QString> ConsultaForCnpjSus(const QString& inicial)
{
    TConsultaFor* f = ConsultaFor();
    f->Label3->setText(QStringLiteral("Fornecedor"));
    f->primeiroFiltro();
    f->w_Busca->setText(inicial.toUpper());
    if (f->ShowFornecedor() != 1 || f->Query1FORNECEDOR() == 0) return std::nullopt;
    QString cgc = f->Query1CGC();
    cgc.remove(QLatin1Char(' '));
    return cgc;
}

TConsultaFor::TConsultaFor(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaFor>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaFor"));
    setFixedSize(1172, 575);
    Label3 = m_ui->Label3;
    Label3->hide();
    w_Busca = m_ui->w_Busca;
    SomenteAtivos = m_ui->SomenteAtivos;
    w_filtro = m_ui->w_filtro;
    w_filtroAmbos = m_ui->w_filtroAmbos;
    w_filtroCliente = m_ui->w_filtroCliente;
    w_filtroFornecedor = m_ui->w_filtroFornecedor;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    // Busca() reads these ids: 1 and 2 add a condition on TIPO, 0 adds none.
    m_tipos = new QButtonGroup(this);
    m_tipos->addButton(w_filtroAmbos, 0);
    m_tipos->addButton(w_filtroCliente, 1);
    m_tipos->addButton(w_filtroFornecedor, 2);

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setSql({QLatin1String(consultaForCampos), QStringLiteral("FROM CADASTRO"),
                    QStringLiteral("WHERE NOME >= '0' and (ativo = 'S' or ativo is null)"), QStringLiteral("ORDER BY NOME"), QStringLiteral("ASC")});
    // A row with both numbers needs 18 + 1 + 14 = 33 characters, which fits in 35.
    Query1->addCalculatedField(QStringLiteral("CNPJCPF"), db::FieldType::String, 35);
    Query1->addCalculatedField(QStringLiteral("TP"), db::FieldType::String, 30);
    Query1->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("CNPJCPF"))
            ->setValue(consultafor::CnpjCpf(q.fieldByName(QStringLiteral("CGC"))->asString(), q.fieldByName(QStringLiteral("CPF"))->asString()));
        q.fieldByName(QStringLiteral("TP"))->setValue(consultafor::TipoCliente(q.fieldByName(QStringLiteral("TIPOCLIENTE"))->value()));
    };
    m_fonte = new db::DataSource(Query1, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("FORNECEDOR"), QStringLiteral("Codigo"), 47},
                         ui::GridColumn{QStringLiteral("NOME"), QStringLiteral("Razão Social"), 393},
                         ui::GridColumn{QStringLiteral("FANTASIA"), QStringLiteral("Nome de Fantasia"), 163},
                         ui::GridColumn{QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ/CPF"), 140},
                         ui::GridColumn{QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), 99},
                         ui::GridColumn{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 152},
                         ui::GridColumn{QStringLiteral("UF"), QStringLiteral("UF"), 29},
                         ui::GridColumn{QStringLiteral("TP"), QStringLiteral("Tipo Cliente"), 110}});
    if (TDados* d = Dados()) {
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorTitulo.isValid()) {
            QPalette p = m_ui->PanelTopo->palette();
            p.setColor(QPalette::Window, d->CorTitulo);
            m_ui->PanelTopo->setPalette(p);
        }
    }

    // A blank-only text is a text: it searches (every name); an emptied field does not.
    m_digitacao = new busca::Digitacao(this, 100, false, [this] { return w_Busca->text().isEmpty() ? QString() : QStringLiteral("*"); },
                                       [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    connect(SomenteAtivos, &QCheckBox::clicked, this, [this] { m_digitacao->mudou(); });
    connect(m_tipos, &QButtonGroup::idClicked, this, [this] { m_digitacao->mudou(); });
    w_Busca->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { done(1); });
}

TConsultaFor::~TConsultaFor() = default;

// setChecked() does not emit idClicked, so resetting the type schedules no search.
void TConsultaFor::primeiroFiltro() { w_filtroAmbos->setChecked(true); }

// Rebuilds the whole statement, since the columns searched and the extra conditions depend on the
// text and the filters. The OR pairs stand in parentheses so that the later ANDs restrict both
// sides. Rows of type Ambos pass the customer and the supplier filter alike.
void TConsultaFor::Busca()
{
    TSGBD* s = SGBD();
    const consultafor::Filtro f = consultafor::filtro(w_Busca->text());
    // The typed text is a bound value, never part of the statement.
    QStringList sql{QLatin1String(consultaForCampos), QStringLiteral("FROM CADASTRO"),
                    f.documento ? QStringLiteral("WHERE ((CGC LIKE %1) OR (CPF LIKE %1))").arg(consultaForValor)
                                : QStringLiteral("WHERE ((NOME LIKE %1) OR (FANTASIA LIKE %1))").arg(consultaForValor)};
    if (SomenteAtivos->isChecked()) sql << QStringLiteral("AND ((ATIVO='S') OR (ATIVO IS NULL))");
    const int tipo = m_tipos->checkedId();
    if (tipo == 1 || tipo == 2) sql << QStringLiteral("AND ((TIPO = :TIPO) OR (TIPO = 'Ambos'))");
    sql << QStringLiteral("ORDER BY NOME");
    m_digitacao->feita();
    try {
        Query1->close();
        Query1->setDatabase(s ? s->Almoxa : nullptr);
        Query1->setTransaction(s ? s->TransAlmoxa : nullptr);
        Query1->setSql(sql);
        Query1->setParam(QStringLiteral("BUSCA"), f.padrao);
        // Must follow the same test that added :TIPO to the statement, so the parameter is set
        // only when it exists there.
        if (tipo == 1 || tipo == 2) Query1->setParam(QStringLiteral("TIPO"), tipo == 1 ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
        busca::reabre(*Query1, *m_fonte);
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    // Emitted after a failed search too, because the error was handled above.
    Q_EMIT buscaFeita();
}

// Clears the previous result, then runs the dialog. The capitals validator lasts for one showing:
// it is detached and deleted afterwards, so a later ShowModalParts() takes text as typed and
// validators do not pile up on the field.
int TConsultaFor::mostra(bool maiusculas)
{
    m_fornecedor = 0;
    m_cgc.clear();
    if (maiusculas) w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    const int r = exec();
    // Once closed, the search returns to the case as typed.
    if (const QValidator* v = w_Busca->validator()) {
        w_Busca->setValidator(nullptr);
        delete v;
    }
    return r;
}

int TConsultaFor::ShowFornecedor() { return mostra(true); }

int TConsultaFor::ShowModalParts() { return mostra(false); }

void TConsultaFor::FormActivate()
{
    // A letter typed in the caller begins the search (it was put into the
    // field before the window showed); anything else starts it empty.
    const QString inicial = w_Busca->text();
    w_Busca->clear();
    w_filtro->show();
    m_digitacao->feita();
    // done() leaves the query open, so this first list is read only when none is active; a later
    // showing starts with the rows of the last search.
    if (!Query1->active()) {
        TSGBD* s = SGBD();
        Query1->setDatabase(s ? s->Almoxa : nullptr);
        Query1->setTransaction(s ? s->TransAlmoxa : nullptr);
        try {
            busca::reabre(*Query1, *m_fonte);
        } catch (...) {
            ui::handleException(std::current_exception());
        }
    }
    if (!inicial.isEmpty()) {
        w_Busca->setText(inicial);
        w_Busca->end(false);
    }
    w_Busca->setFocus();
    m_digitacao->inicia();
    if (!inicial.isEmpty()) m_digitacao->mudou();
    // Column 7, counted from zero, is Tipo Cliente in the setColumns() list; a change of order
    // there must be followed here.
    DBGrid1->setColumnHidden(7, !ChaveInstalacao(QStringLiteral("ExibeTipoCliente")));
}

void TConsultaFor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

// Lets the arrows walk the list while the focus stays in the search field.
void TConsultaFor::moveLista(int passo)
{
    if (!Query1->active()) return;
    passo > 0 ? Query1->next() : Query1->prior();
    // The row's name goes into the search: searched again after the pause unless another key follows.
    w_Busca->setText(Query1->isEmpty() ? QString() : Query1->fieldByName(QStringLiteral("NOME"))->asString());
}

// Handled keys return true so that QDialog does not act on them as well: its own Escape would
// close with 0 instead of 2. Other keys restart the wait even when they leave the text unchanged.
bool TConsultaFor::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Escape: done(2); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: done(1); return true;
        case Qt::Key_Down: ui::runGuarded([this] { moveLista(1); }); return true;
        case Qt::Key_Up: ui::runGuarded([this] { moveLista(-1); }); return true;
        default: m_digitacao->mudou(); break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TConsultaFor::done(int r)
{
    // Emptied first, so that closing with anything but 1 leaves code 0, which ConsultaForCnpjSus()
    // takes as no choice.
    m_fornecedor = 0;
    m_cgc.clear();
    if (r == 1) {
        // Nothing listed, nothing chosen: the caller would write an empty code.
        if (!Query1->active() || Query1->isEmpty()) {
            ui::warning(QStringLiteral("Nenhum cliente/fornecedor selecionado."));
            // Returns without QDialog::done(), so the dialog stays open for another search.
            return;
        }
        m_fornecedor = Query1->fieldByName(QStringLiteral("FORNECEDOR"))->asInteger();
        m_cgc = Query1->fieldByName(QStringLiteral("CGC"))->asString();
    }
    m_digitacao->para();
    // The list stays on its row: the caller reads it. The field is empty for
    // the next use (a caller may put the letter typed in its grid there).
    QDialog::done(r);
    w_Busca->clear();
}
