/*
 * Collects the choices for the appointment reports, then builds and sends the report they call
 * for. The constructor lays out the controls, hides those the company type or parameters rule out
 * and wires each code field to its list. Each showing reloads the professionals and groups. A
 * click on screen or printer checks the professional codes, gathers everything into one
 * relmarc::Selecao and picks one of four reports, whose document leaves through envia. Code
 * fields, not lists, supply the ranges, so the two must be kept in step.
 */
#include "scheduling/FiltroMarcacao.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/ImpressosMarcacao.h"

namespace {

// Fills a list with code and name of a small table, in code order.
void filCarrega(QComboBox* c, const QString& sql)
{
    // Remembered by code before clear() drops the items, so a reload keeps the user's choice even
    // if the row has moved.
    const QVariant atual = c->currentData();
    c->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Every query passed in must select the code first and the name second: the name is shown and
    // the code becomes the item's data. The order is that of the query's own ORDER BY.
    for (q.open(); !q.eof(); q.next()) c->addItem(q.field(1)->asString().trimmed(), q.field(0)->value());
    // When the code no longer exists the list keeps the position that filling it gave.
    const int i = atual.isValid() ? c->findData(atual) : -1;
    if (i >= 0) c->setCurrentIndex(i);
}

// The list's row of a code, by its number.
int filLinha(QComboBox* c, int codigo)
{
    // Compares as numbers, so "007" typed in a field finds code 7. The first match wins, and -1
    // means the code is not listed.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() == codigo) return i;
    return -1;
}

}  // namespace

// Choices set up here last as long as the dialog does; only the professionals and groups are
// refreshed by FormActivate. The default states are set before the signals are connected, so the
// dependent controls are enabled or hidden by hand to match them.
TFiltroMarcacao::TFiltroMarcacao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FiltroMarcacao"));
    setWindowTitle(QStringLiteral("Seleção de Consultas"));
    auto* raiz = new QVBoxLayout(this);
    const auto grupo = [this, raiz](const QString& titulo) {
        auto* g = new QGroupBox(titulo, this);
        raiz->addWidget(g);
        return g;
    };
    const auto edita = [this](const char* nome, int largura = 60) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(largura);
        // Nine digits at most, so the toInt() calls in selecao() cannot overflow. An empty field
        // is still possible and reads as 0.
        e->setValidator(new QIntValidator(0, 999999999, e));
        return e;
    };
    const auto lista = [this](const char* nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->setMinimumWidth(280);
        ui::fitWidestItem(c);
        return c;
    };
    const auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        return c;
    };

    // ---- professionals
    QGroupBox* gp = grupo(QStringLiteral(" Profissional "));
    auto* lp = new QGridLayout(gp);
    w_med1 = edita("w_med1");
    w_Medico = lista("w_Medico");
    w_Med2 = edita("w_Med2");
    w_Medico1 = lista("w_Medico1");
    cbSoProfissional = caixa("cbSoProfissional", QStringLiteral("Somente Nome dos Profissionais"));
    lp->addWidget(new QLabel(QStringLiteral("De"), gp), 0, 0);
    lp->addWidget(w_med1, 0, 1);
    lp->addWidget(w_Medico, 0, 2);
    lp->addWidget(new QLabel(QStringLiteral("Até"), gp), 1, 0);
    lp->addWidget(w_Med2, 1, 1);
    lp->addWidget(w_Medico1, 1, 2);
    lp->addWidget(cbSoProfissional, 2, 2);

    QGroupBox* gg = grupo(QStringLiteral(" Grupo Profissional "));
    auto* lg = new QHBoxLayout(gg);
    CheckBox2 = caixa("CheckBox2", QStringLiteral("Ativado"));
    x_Grupo = lista("x_Grupo");
    // Matches the unticked CheckBox2; from then on the toggled signal keeps the two together.
    x_Grupo->setEnabled(false);
    lg->addWidget(CheckBox2);
    lg->addWidget(x_Grupo, 1);

    // ---- period
    QGroupBox* gd = grupo(QStringLiteral(" Intervalo de Datas "));
    auto* ld = new QGridLayout(gd);
    w_Data1 = new QDateEdit(QDate::currentDate(), gd);
    w_Data1->setObjectName(QStringLiteral("w_Data1"));
    w_Data2 = new QDateEdit(QDate::currentDate(), gd);
    w_Data2->setObjectName(QStringLiteral("w_Data2"));
    for (QDateEdit* d : {w_Data1, w_Data2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    w_Hora1 = new QTimeEdit(QTime(0, 0), gd);
    w_Hora1->setObjectName(QStringLiteral("w_Hora1"));
    // Together with 00:00 this covers the whole day unless the user narrows it.
    w_Hora2 = new QTimeEdit(QTime(23, 59), gd);
    w_Hora2->setObjectName(QStringLiteral("w_Hora2"));
    for (QTimeEdit* t : {w_Hora1, w_Hora2}) t->setDisplayFormat(QStringLiteral("HH:mm"));
    ld->addWidget(new QLabel(QStringLiteral("Inicial"), gd), 0, 0);
    ld->addWidget(w_Data1, 0, 1);
    ld->addWidget(w_Hora1, 0, 2);
    ld->addWidget(new QLabel(QStringLiteral("Final"), gd), 1, 0);
    ld->addWidget(w_Data2, 1, 1);
    ld->addWidget(w_Hora2, 1, 2);
    cbRascunho = caixa("cbRascunho", QStringLiteral("Rascunho"));
    cbMarcacaoCancelada = caixa("cbMarcacaoCancelada", QStringLiteral("Não Realizada"));
    CheckBox3 = caixa("CheckBox3", QStringLiteral("Protocolo"));
    w_Sintetico = caixa("w_Sintetico", QStringLiteral("Sintetico"));
    ld->addWidget(cbRascunho, 0, 3);
    ld->addWidget(cbMarcacaoCancelada, 1, 3);
    ld->addWidget(CheckBox3, 0, 4);
    ld->addWidget(w_Sintetico, 1, 4);

    // ---- unit
    GrupoUnidade = grupo(QStringLiteral("Unidade de Negócio"));
    auto* lu = new QHBoxLayout(GrupoUnidade);
    CheckBox4 = caixa("CheckBox4", QStringLiteral("Todos"));
    CheckBox4->setChecked(true);
    w_UndNegocio = lista("w_UndNegocio");
    w_UndNegocio->setEnabled(false);
    lu->addWidget(CheckBox4);
    lu->addWidget(w_UndNegocio, 1);

    // ---- insurers
    QGroupBox* gc = grupo(QStringLiteral(" Convênio "));
    auto* lc = new QGridLayout(gc);
    edConvenio1 = edita("edConvenio1");
    w_Convenio1 = lista("w_Convenio1");
    edConvenio2 = edita("edConvenio2");
    w_Convenio2 = lista("w_Convenio2");
    CheckBox5 = caixa("CheckBox5", QStringLiteral("Todos"));
    CheckBox5->setChecked(true);
    lc->addWidget(edConvenio1, 0, 0);
    lc->addWidget(w_Convenio1, 0, 1);
    lc->addWidget(CheckBox5, 0, 2);
    lc->addWidget(edConvenio2, 1, 0);
    lc->addWidget(w_Convenio2, 1, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{edConvenio1, w_Convenio1, edConvenio2, w_Convenio2}) w->setEnabled(false);

    // ---- slots and options
    QGroupBox* gh = grupo(QStringLiteral(" Horários "));
    auto* lh = new QHBoxLayout(gh);
    cb_horariovago = lista("cb_horariovago");
    // The position is what counts: selecao() casts the index to relmarc::Selecao::Horarios, and
    // index 1 also brings up the "Titularidade" list. Reordering or inserting a text here changes
    // the meaning of both.
    cb_horariovago->addItems({QStringLiteral("Todos os horários"), QStringLiteral("Somente os horários vagos"),
                              QStringLiteral("Somente os horários preenchidos")});
    cb_horariovago->setCurrentIndex(2);
    lh->addWidget(cb_horariovago, 1);

    QGroupBox* go = grupo(QStringLiteral(" Outras Opções "));
    auto* lo = new QGridLayout(go);
    cbOrdena = lista("cbOrdena");
    cbOrdena->setMinimumWidth(120);
    // selecao() reads index 1 as "order by patient", so the order of these two texts matters as
    // well.
    cbOrdena->addItems({QStringLiteral("Hora"), QStringLiteral("Cód. Paciente")});
    Observacao = caixa("Observacao", QStringLiteral("Esticar Observação"));
    CheckBox1 = caixa("CheckBox1", QStringLiteral("Pular Pagina"));
    BoxTelefone = caixa("BoxTelefone", QStringLiteral("Exibir Telefone"));
    BoxTelefone->setChecked(true);
    BoxVazias = caixa("BoxVazias", QStringLiteral("Mostrar Agendas Travadas"));
    w_checklistaespera = caixa("w_checklistaespera", QStringLiteral("Lista de Espera"));
    ComboBox1 = lista("ComboBox1");
    ComboBox1->setMinimumWidth(120);
    ComboBox1->addItems({QStringLiteral("Todos"), QStringLiteral("Titular"), QStringLiteral("Dependente"), QStringLiteral("Funcionários")});
    auto* rotTitular = new QLabel(QStringLiteral("Titularidade"), go);
    lo->addWidget(new QLabel(QStringLiteral("Ordernar por"), go), 0, 0);
    lo->addWidget(cbOrdena, 0, 1);
    lo->addWidget(Observacao, 0, 2);
    lo->addWidget(CheckBox1, 0, 3);
    lo->addWidget(BoxTelefone, 1, 0);
    lo->addWidget(BoxVazias, 1, 1);
    lo->addWidget(w_checklistaespera, 1, 2);
    lo->addWidget(rotTitular, 2, 0);
    lo->addWidget(ComboBox1, 2, 1);

    auto* botoes = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Tela"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Impressora"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    botoes->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // Keeps Enter from pressing a button by default, since in this dialog Enter moves the
        // focus.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // ---- behaviour
    GrupoUnidade->setVisible(LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S"));
    const bool militar = tipoEmpresa() == QLatin1String("4");
    // The boxes hidden here and below start unticked and cannot be reached by the user, so
    // BitBtn1Click can read them without asking whether they are visible.
    CheckBox1->setVisible(!militar);
    BoxVazias->setVisible(!militar);
    const bool sus = tipoEmpresa() == QLatin1String("3");
    cbRascunho->setVisible(sus);
    cbMarcacaoCancelada->setVisible(sus);
    // The list starts at index 2, so "Titularidade" begins hidden; the index handler shows it only
    // for free slots.
    rotTitular->setVisible(false);
    ComboBox1->setVisible(false);
    filCarrega(w_UndNegocio, QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO ORDER BY NOME"));
    // Ordered by code, so the first and last rows are the two ends of the whole range. With codes
    // 1 to 40 the fields start as 1 and 40.
    for (QComboBox* c : {w_Convenio1, w_Convenio2}) filCarrega(c, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    // With no insurers the fields stay empty, and selecao() reads them as 0.
    if (w_Convenio1->count()) {
        w_Convenio1->setCurrentIndex(0);
        w_Convenio2->setCurrentIndex(w_Convenio2->count() - 1);
        edConvenio1->setText(w_Convenio1->currentData().toString());
        edConvenio2->setText(w_Convenio2->currentData().toString());
    }

    connect(CheckBox2, &QCheckBox::toggled, x_Grupo, &QWidget::setEnabled);
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool todos) { w_UndNegocio->setEnabled(!todos); });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool todos) {
        for (QWidget* w : std::initializer_list<QWidget*>{edConvenio1, w_Convenio1, edConvenio2, w_Convenio2}) w->setEnabled(!todos);
    });
    // Only disables the two boxes and leaves their ticks alone, so they come back as they were
    // when the option is switched off.
    connect(cbSoProfissional, &QCheckBox::toggled, this, [this](bool so) {
        BoxTelefone->setEnabled(!so);
        Observacao->setEnabled(!so);
    });
    connect(cb_horariovago, &QComboBox::currentIndexChanged, this, [this, rotTitular](int i) {
        rotTitular->setVisible(i == 1);
        ComboBox1->setVisible(i == 1);
    });
    const auto ligaLista = [](QComboBox* c, QLineEdit* e) {
        // activated fires on a choice by the user and not on setCurrentIndex(). A code typed in
        // the field can therefore move the list without the list writing back into the field.
        connect(c, &QComboBox::activated, e, [c, e] { e->setText(c->currentData().toString()); });
    };
    ligaLista(w_Medico, w_med1);
    ligaLista(w_Medico1, w_Med2);
    ligaLista(w_Convenio1, edConvenio1);
    ligaLista(w_Convenio2, edConvenio2);
    connect(w_med1, &QLineEdit::editingFinished, this, [this] { w_med1Exit(w_med1, w_Medico); });
    connect(w_Med2, &QLineEdit::editingFinished, this, [this] { w_med1Exit(w_Med2, w_Medico1); });
    for (auto [e, c] : {std::pair{edConvenio1, w_Convenio1}, std::pair{edConvenio2, w_Convenio2}}) {
        // Plain copies for the lambda: structured bindings cannot be captured before C++20.
        QLineEdit* ed = e;
        QComboBox* co = c;
        connect(ed, &QLineEdit::editingFinished, this, [ed, co] {
            if (ed->text().trimmed().isEmpty()) return;
            // An unknown insurer code leaves the list where it was and gives no message, unlike
            // the professional fields. The typed number remains and is the one selecao() uses.
            const int i = filLinha(co, ed->text().trimmed().toInt());
            if (i >= 0) co->setCurrentIndex(i);
        });
    }
    // Both buttons run the same method; the flag says whether the document goes straight to the
    // printer.
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(false); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(true); }));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroMarcacao::~TFiltroMarcacao() = default;

QString TFiltroMarcacao::tipoEmpresa() const { return impmarc::leEmpresa().tipo; }

void TFiltroMarcacao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Reloading on each show picks up professionals and groups registered since the last time.
    ui::runGuarded([this] { FormActivate(); });
}

void TFiltroMarcacao::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Returning here keeps the key from QDialog, whose own handling of Enter would press a
        // default button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFiltroMarcacao::FormActivate()
{
    // Reloaded in code order, then the range is set again to the first and last professional, so a
    // range typed in an earlier showing is not kept. With codes 3, 8 and 15 the fields become 3
    // and 15.
    for (QComboBox* c : {w_Medico, w_Medico1}) filCarrega(c, QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS ORDER BY A_MEDICOS"));
    if (w_Medico->count()) {
        w_Medico->setCurrentIndex(0);
        w_Medico1->setCurrentIndex(w_Medico1->count() - 1);
        w_med1->setText(w_Medico->currentData().toString());
        w_Med2->setText(w_Medico1->currentData().toString());
    }
    // Here filCarrega's memory of the old choice does count: the selected group survives the
    // reload.
    filCarrega(x_Grupo, QStringLiteral("SELECT A_GRUPOM, A_NOMEGRUPO FROM GRUPOMED ORDER BY A_NOMEGRUPO"));
}

// Brings the list in line with a typed code and tells whether the code is acceptable. It runs when
// either professional field is left and again before a report, where false stops the report.
bool TFiltroMarcacao::w_med1Exit(QLineEdit* edit, QComboBox* lista)
{
    // An empty field is accepted without touching the list; selecao() then reads it as 0.
    if (edit->text().trimmed().isEmpty()) return true;
    const int i = filLinha(lista, edit->text().trimmed().toInt());
    if (i < 0) {
        ui::warning(QStringLiteral("Profissional não encontrado para Marcação"));
        // Returns the user to the wrong code; the list keeps its earlier row.
        edit->setFocus();
        return false;
    }
    lista->setCurrentIndex(i);
    return true;
}

// A snapshot of the controls, taken once per click, so the condition and the ordering of a report
// rest on the same values.
relmarc::Selecao TFiltroMarcacao::selecao() const
{
    relmarc::Selecao s;
    s.medico1 = w_med1->text().trimmed().toInt();
    s.medico2 = w_Med2->text().trimmed().toInt();
    s.data1 = w_Data1->date();
    s.data2 = w_Data2->date();
    s.hora1 = w_Hora1->time();
    s.hora2 = w_Hora2->time();
    // grupo is left at its default unless the box is ticked and a row is selected, which is how
    // the reports tell "no group" from a code.
    if (CheckBox2->isChecked() && x_Grupo->currentIndex() >= 0) s.grupo = x_Grupo->currentData();
    // The insurer range is copied even when all are wanted; the flag travels with it for the
    // condition to judge.
    s.todosConvenios = CheckBox5->isChecked();
    s.convenio1 = edConvenio1->text().trimmed().toInt();
    s.convenio2 = edConvenio2->text().trimmed().toInt();
    s.agendasTravadas = BoxVazias->isChecked();
    s.horarios = static_cast<relmarc::Selecao::Horarios>(cb_horariovago->currentIndex());
    // isVisibleTo(this) asks whether the group itself was hidden by the parameter, and answers
    // correctly even when the dialog is not on screen, where isVisible() would be false.
    if (GrupoUnidade->isVisibleTo(this) && !CheckBox4->isChecked() && w_UndNegocio->currentIndex() >= 0)
        s.unidade = w_UndNegocio->currentData();
    s.ordenaPorPaciente = cbOrdena->currentIndex() == 1;
    return s;
}

void TFiltroMarcacao::envia(const report::Document& doc, bool direto)
{
    // A handler set in saida replaces the normal output completely and receives the same document
    // and flag.
    if (saida) {
        saida(doc, direto);
        return;
    }
    impmarc::emite(doc, direto, QString(), this);
}

// The first ticked box wins, in this order: protocol, not performed, draft, and otherwise the
// ordinary list. With both protocol and draft ticked, the protocol comes out. Each branch returns
// after sending, so a click gives one document.
void TFiltroMarcacao::BitBtn1Click(bool direto)
{
    // Checked again because a field may still hold a refused code. The second check is skipped
    // when the first fails, so the user sees one warning at a time.
    if (!w_med1Exit(w_med1, w_Medico) || !w_med1Exit(w_Med2, w_Medico1)) return;
    const relmarc::Selecao s = selecao();
    const auto periodo = [this](relmarc::Rotulos& r) {
        r.w_DataInicial = w_Data1->date().toString(QStringLiteral("dd/MM/yyyy"));
        r.w_DataFinal = w_Data2->date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    if (CheckBox3->isChecked()) {
        // The report objects are created at first use and kept, so every option must be assigned
        // on each run; one left out would carry over from the previous report.
        if (!RelMarcacao3) RelMarcacao3 = std::make_unique<relmarc::TRelMarcacao3>();
        const QString t = ComboBox1->currentText();
        RelMarcacao3->FiltroTitularDependente = ComboBox1->isVisibleTo(this) && t != QLatin1String("Todos") ? t.left(1) : QString();
        const relmarc::Condicao c = relmarc::condicaoPeriodo(s, relmarc::Passo::Protocolo);
        // Text and parameters come from the same Condicao and must be handed over together, since
        // the text refers to those parameters.
        RelMarcacao3->defineCondicao(c.texto, c.parametros, relmarc::ordemPeriodo(s));
        RelMarcacao3->PulaPagina = CheckBox1->isChecked();
        periodo(*RelMarcacao3);
        envia(RelMarcacao3->Documento(), direto);
        return;
    }
    if (cbMarcacaoCancelada->isChecked()) {
        if (!EstMarcacaoSUSCanc) EstMarcacaoSUSCanc = std::make_unique<relmarc::TEstMarcacaoSUSCanc>();
        // This report is limited by the dates and the group only; professionals, hours, insurers
        // and unit are not passed to it.
        EstMarcacaoSUSCanc->definePeriodo(s.data1, s.data2, s.grupo);
        periodo(*EstMarcacaoSUSCanc);
        envia(EstMarcacaoSUSCanc->Documento(), false);
        return;
    }
    if (cbRascunho->isChecked()) {
        if (!RelMarcacaoRascunho) RelMarcacaoRascunho = std::make_unique<relmarc::TRelMarcacaoRascunho>();
        // The same selection as for the other reports, but the Passo value tells condicaoPeriodo
        // which report the condition is for.
        const relmarc::Condicao c = relmarc::condicaoPeriodo(s, relmarc::Passo::Rascunho);
        RelMarcacaoRascunho->defineCondicao(c.texto, c.parametros, relmarc::ordemPeriodo(s));
        envia(RelMarcacaoRascunho->Documento(), direto);
        return;
    }
    if (!RelMarcacao) RelMarcacao = std::make_unique<relmarc::TRelMarcacao>();
    const relmarc::Condicao c = relmarc::condicaoPeriodo(s, relmarc::Passo::Lista);
    RelMarcacao->defineCondicao(c.texto, c.parametros, relmarc::ordemPeriodo(s));
    RelMarcacao->w_Sintetico = w_Sintetico->isChecked();
    RelMarcacao->somenteProfissionais = cbSoProfissional->isChecked();
    RelMarcacao->pulaPagina = CheckBox1->isChecked();
    // The first test is needed because ticking "only names" disables the telephone box without
    // unticking it.
    RelMarcacao->xTelefone = !cbSoProfissional->isChecked() && BoxTelefone->isChecked();
    RelMarcacao->esticaObservacao = Observacao->isChecked();
    periodo(*RelMarcacao);
    // Either the box or the installation key changes the heading and nothing else here: the rows
    // are still those of the condition above.
    RelMarcacao->w_Titulo = w_checklistaespera->isChecked() || ChaveInstalacao(QStringLiteral("MarcacaoLayoutClinica"))
                                ? QStringLiteral("Relatório de Lista de Espera")
                                : QStringLiteral("Relatório de Marcação de Consulta");
    envia(RelMarcacao->Documento(), direto);
}
