/*
 * Edits one treatment of an admission, held in the shared dataset Inter2, with its insurer,
 * professional, dates, guides and automatic charges. Text boxes are bound to the dataset through
 * the window's DataSource; option groups, check boxes, combos and memos are written by their own
 * handlers and refreshed by mostraDados when the record changes. The flag m_mostrando keeps that
 * refresh from being taken as typing. ActGravarExecute collects pending text and memos, checks the
 * start against the other treatments, posts, commits and closes; NaoConfirmarClick discards.
 * Further pages and the cover print are joined in ligaPaginas.
 */
#include "attendance/InsInter2.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <memory>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/DescontoTratamento.h"
#include "attendance/IntervaloParcela.h"
#include "attendance/TratamentoPosicao.h"
#include "attendance/TratamentoProrrogacao.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "prints/CapaProntuarioUnimed.h"
#include "ui_InsInter2.h"

namespace {

// The controls bound to a column of the treatment.
struct InsInter2Campo {
    // The object name of the control in the form. ligaCampos looks it up by this text and uses the
    // result directly, so renaming a control in the form means changing it here too.
    const char* controle;
    const char* campo;
};

const InsInter2Campo insInter2Campos[] = {
    {"w_Tratamento", "TRATAMENTO"}, {"w_CodAmb", "A_CODAMB"},      {"DBEdit1", "NOME"},          {"w_Convenio", "CONVENIO"},
    {"DBEdit2", "A_NOME"},          {"w_Parcela", "PARCELA"},      {"DBEdit19", "A_MEDICOS"},    {"DBEdit20", "NOMEMEDICO"},
    {"DBEdit10", "A_GUIA"},         {"DBEdit23", "AUTORIZA"},      {"DBEdit24", "GUIASOL"},      {"DBEdit9", "DATAREPRESENTA"},
    {"DBEdit15", "TRATAMENTO2"},    {"w_DiaInicial", "A_DATA"},    {"w_HoraInicial", "A_HORA"},  {"w_DiaFinal", "A_DATAFIM"},
    {"w_HoraFinal", "A_HORAFIM"},   {"w_Faturado", "A_DATADIA"},   {"DBEdit13", "TRAVADIA"},     {"DBEdit25", "AUDITEXTERNA"},
    {"w_Envio", "A_ENVIO"},         {"DBEdit21", "REMESSA"},       {"w_DiariaAuto", "DIARIAAUTO"}, {"w_DiariaHora", "DIARIAHORA"},
    {"w_AssistAuto", "ASSISTAUTO"}, {"DBEdit8", "DESCONTO"},
};

// Parameters are trimmed here so that they can be compared directly with values such as "S".
QString insInter2Parametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed(); }

// A field that does not exist, is null or holds just blanks counts as not filled.
bool insInter2Preenchido(db::Query* q, const char* nome)
{
    db::Field* f = regra::campo(q, nome);
    return f && !f->isNull() && !f->asString().trimmed().isEmpty();
}

// Whether a treatment being edited holds values typed since it was read
// (the stamps its edit writes by itself do not count).
bool insInter2Alterado(db::DataSet* p)
{
    // A record being inserted also gives false here, so callers that care about new records have
    // to test for Insert themselves.
    if (p->state() != db::State::Edit) return false;
    for (int i = 0; i < p->fieldCount(); ++i) {
        db::Field* f = p->field(i);
        if (f->fieldName() == QLatin1String("USER2") || f->fieldName() == QLatin1String("DATA2")) continue;
        if (f->value() != f->oldValue()) return true;
    }
    return false;
}

// Starts editing only from Browse. A record already in Insert or Edit stays in that state, so this
// can be called before any write.
void insInter2Edita(db::DataSet* ds)
{
    if (ds->state() == db::State::Browse) ds->edit();
}

// The names beside the codes come from the list's joins when it is read: a
// code typed or picked here fetches its own (none for an unknown code).
void insInter2Nomes(db::Field* f)
{
    db::DataSet* p = DadosInternacao()->Inter2;
    // Only a change to the treatment being edited or inserted fetches names; in other states the
    // names already come with the row.
    if (f->dataSet() != p || (p->state() != db::State::Edit && p->state() != db::State::Insert)) return;
    static const struct {
        const char* codigo;
        const char* sql;
        // A source with a single column fills the second pair with nullptr, which the loop below
        // skips.
        std::pair<const char*, const char*> colunas[2];   // column read, field written
    } buscas[] = {
        {"TRATAMENTO", "SELECT NOME, A_CODAMB FROM TRATAMENTO WHERE TRATAMENTO = :CODIGO", {{"NOME", "NOME"}, {"A_CODAMB", "A_CODAMB"}}},
        {"CONVENIO", "SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :CODIGO", {{"A_NOME", "A_NOME"}, {nullptr, nullptr}}},
        {"A_MEDICOS", "SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :CODIGO", {{"A_NOME", "NOMEMEDICO"}, {nullptr, nullptr}}},
    };
    for (const auto& b : buscas) {
        if (f->fieldName().compare(QLatin1String(b.codigo), Qt::CaseInsensitive) != 0) continue;
        db::Query q;
        NaPrincipal(q);
        q.setSql(QLatin1String(b.sql));
        q.setParam(QStringLiteral("CODIGO"), f->value());
        q.open();
        // An unknown code writes null, so the name of the former code does not stay beside the new
        // one. Writing these fields can raise fieldChanged again, but none of them is a code in
        // buscas, so the chain ends there.
        for (const auto& [lido, escrito] : b.colunas)
            if (lido) regra::poe(p, escrito, q.eof() ? QVariant() : q.fieldByName(QLatin1String(lido))->value());
        return;
    }
}

}  // namespace

// The parent is kept for the attendance window's sake, while the Window flag makes this a separate
// window. The order at the end matters: the controls need DataSource, and ligaCampos assigns
// m_memos as a whole, so a memo appended earlier by ligaPaginas would be lost.
TInsInter2::TInsInter2(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::InsInter2>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("InsInter2"));
    w_Tratamento = m_ui->w_Tratamento;
    w_Convenio = m_ui->w_Convenio;
    w_DiaInicial = m_ui->w_DiaInicial;
    w_HoraInicial = m_ui->w_HoraInicial;
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    // The window's own data source starts editing on typing.
    DataSource = new db::DataSource(DadosInternacao()->Inter2, this);
    DataSource->autoEdit = true;
    ligaCampos();
    ligaPaginas();
}

TInsInter2::~TInsInter2() = default;

// Connects the controls of the form to Inter2. The text boxes take a field and a mask; the others
// have no binding and get a handler that puts the record into edit and writes the column.
void TInsInter2::ligaCampos()
{
    for (const InsInter2Campo& c : insInter2Campos) {
        auto* e = findChild<ui::DBEdit*>(QLatin1String(c.controle));
        e->setDataSource(DataSource);
        e->setDataField(QLatin1String(c.campo));
    }
    // The date and hour boxes are wide enough for the whole value: the
    // layout would otherwise squeeze them to a few digits.
    const auto largura = [](ui::DBEdit* e, const QString& modelo) {
        // The width of the sample text in the control's own font plus 16 pixels, so it follows the
        // font in use.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(modelo) + 16);
    };
    for (const char* nome : {"w_DiaInicial", "w_DiaFinal", "w_Faturado", "DBEdit13", "DBEdit25", "w_Envio", "DBEdit9"}) {
        auto* e = findChild<ui::DBEdit*>(QLatin1String(nome));
        e->setEditMask(QStringLiteral("!99/99/9999;1;_"));
        largura(e, QStringLiteral("00/00/0000"));
    }
    for (const char* nome : {"w_HoraInicial", "w_HoraFinal", "w_DiariaHora"}) {
        auto* e = findChild<ui::DBEdit*>(QLatin1String(nome));
        e->setEditMask(QStringLiteral("!99:99;1;_"));
        largura(e, QStringLiteral("00:00"));
    }
    // The names and the A_CODAMB code are filled by insInter2Nomes from the codes, and
    // DATAREPRESENTA is only shown, so none of them can be typed.
    for (const char* nome : {"w_CodAmb", "DBEdit1", "DBEdit2", "DBEdit20", "DBEdit9"}) findChild<ui::DBEdit*>(QLatin1String(nome))->setReadOnly(true);
    // The hours of the treatment are typed as "hh:mm" and keep their day.
    for (const char* campo : {"A_HORA", "A_HORAFIM", "DIARIAHORA"}) regra::soHora(DadosInternacao()->Inter2, campo);

    // Each group writes the "valor" of its checked button into one column. ligaEscolha also
    // records the group in m_escolhas, which mostraDados goes through.
    const QList<Escolha> escolhas = {{m_ui->w_Grupo3, "A_VIA"},
                                     {m_ui->w_Grupo4, "FATURA"},
                                     {m_ui->w_TipodeGuia, "TIPOGUIA"},
                                     {m_ui->w_MotivoAltaConta, "MOTIVOALTA"},
                                     {m_ui->w_TipoEnfermaria, "TIPOENFERMARIA"}};
    m_marcas = {{m_ui->DBCheckBox1, "DHE"}, {m_ui->ckMedica, "MEDICA"}, {m_ui->ckEnfermagem, "ENFERMAGEM"}, {m_ui->ckAdm, "ADM"}};
    for (const Escolha& e : escolhas) ligaEscolha(e.grupo, e.campo);
    m_memos = {{m_ui->DBMemo1, "OBSERVACAO"}};
    for (const Marca& m : m_marcas) {
        // The handler outlives this loop, so it captures the column name and the box by value and
        // not the loop variable.
        const char* campo = m.campo;
        QCheckBox* caixa = m.caixa;
        connect(caixa, &QCheckBox::clicked, this, [this, caixa, campo] {
            ui::runGuarded([this, caixa, campo] {
                if (m_mostrando) return;
                insInter2Edita(DadosInternacao()->Inter2);
                // Both states are written: unchecking stores N, not null. On reading, just S shows
                // as checked, so null and N look alike.
                regra::poe(DadosInternacao()->Inter2, campo, caixa->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
            });
        });
    }
    // The TISS lists: the code is kept beside the description.
    const auto lista = [](QComboBox* combo, const QString& tabela) {
        // The blank entry with null data comes first. It lets the user clear the column, and
        // mostraDados falls back to its index 0.
        combo->addItem(QString(), QVariant());
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ") + tabela + QStringLiteral(" ORDER BY CODIGO"));
        try {
            q.open();
            while (!q.eof()) {
                const QString codigo = q.fieldByName(QStringLiteral("CODIGO"))->asString().trimmed();
                // The caption shows the description followed by the code, while the item data is
                // the trimmed code alone. mostraDados finds the entry by that data, so both sides
                // must trim.
                combo->addItem(q.fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed() + QStringLiteral(" - ") + codigo, codigo);
                q.next();
            }
        } catch (const db::Error&) {
            // A database without the list leaves the choice empty.
        }
    };
    lista(m_ui->DBLookupComboBox2, QStringLiteral("TISS114"));
    lista(m_ui->DBLookupComboBox1, QStringLiteral("TISS113"));
    m_ui->DBComboBox1->addItem(QString(), QVariant());
    const char* tipos[] = {"1 - Parcial", "2 - Conta Final", "3 - P. Complementar", "4 - Conta Única"};
    // The data is the integer 1 to 4 matching the number in the caption: i = 1 adds "2 - Conta
    // Final" with 2. mostraDados searches with an integer for the same reason.
    for (int i = 0; i < 4; ++i) m_ui->DBComboBox1->addItem(QString::fromUtf8(tipos[i]), i + 1);
    for (auto [combo, campo] : {std::pair{m_ui->DBLookupComboBox2, "TIPOALTATISS"}, std::pair{m_ui->DBLookupComboBox1, "TIPOACOMODACAO"},
                                std::pair{m_ui->DBComboBox1, "TIPOFATURAMENTO_TISS"}}) {
        QComboBox* c = combo;
        const char* nome = campo;
        // The signal activated comes from a choice by the user, not from setCurrentIndex. Picking
        // the blank entry writes null into the column.
        connect(c, &QComboBox::activated, this, [this, c, nome] {
            ui::runGuarded([this, c, nome] {
                if (m_mostrando) return;
                insInter2Edita(DadosInternacao()->Inter2);
                regra::poe(DadosInternacao()->Inter2, nome, c->currentData());
            });
        });
    }

    // Connects a button so that its action runs inside runGuarded, as the other handlers of this
    // window do.
    const auto botao = [this](QPushButton* b, std::function<void()> fn) {
        connect(b, &QPushButton::clicked, this, [fn] { ui::runGuarded(fn); });
    };
    botao(m_ui->Confirmar, [this] { ActGravarExecute(); });
    botao(m_ui->NaoConfirmar, [this] { NaoConfirmarClick(); });
    botao(m_ui->BotaoAuditoria, [] {
        db::DataSet* p = DadosInternacao()->Inter2;
        MostraAuditoria(regra::tx(p, "USER1"), regra::tx(p, "USER2"), regra::tx(p, "DATA1"), regra::tx(p, "DATA2"), regra::tx(p, "IP"),
                        regra::tx(p, "VERSAO"), regra::tx(p, "IP1"), regra::tx(p, "VERSAO1"));
    });
    botao(m_ui->SpeedButton11, [this] {
        // A browsed list gets a new treatment first.
        db::DataSet* p = DadosInternacao()->Inter2;
        if (p->state() == db::State::Browse) p->append();
        BuscaTratamento(false);
    });
    botao(m_ui->SpeedButton9, [this] { BuscaTratamento(true); });
    botao(m_ui->SpeedButton1, [this] { BuscaConvenio(); });
    botao(m_ui->SpeedButton13, [this] { BuscaMedico(); });
    // The end day and hour are cleared together: a treatment counts as open while A_DATAFIM is
    // null, and an hour left alone would have no day.
    botao(m_ui->SpeedButton2, [this] { limpa({"A_DATAFIM", "A_HORAFIM"}); });
    botao(m_ui->SpeedButton3, [this] { limpa({"A_DATADIA"}); });
    botao(m_ui->SpeedButton4, [this] { limpa({"TRAVADIA"}); });
    botao(m_ui->SpeedButton14, [this] { limpa({"AUDITEXTERNA"}); });
    botao(m_ui->SpeedButton8, [this] { limpa({"A_ENVIO"}); });
    botao(m_ui->SpeedButton7, [this] { limpa({"DIARIAAUTO", "ASSISTAUTO", "DIARIAHORA"}); });
    botao(m_ui->SpeedButton5, [this] { SpeedButton5Click(); });
    botao(m_ui->SpeedButton6, [this] { SpeedButton6Click(); });

    // These controls get F1 or the double click for today. The window itself is in the list too,
    // so the page keys work for key events that reach it from its other controls.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Tratamento), static_cast<QWidget*>(m_ui->w_Convenio),
                       static_cast<QWidget*>(m_ui->DBEdit19), static_cast<QWidget*>(m_ui->DBEdit15), static_cast<QWidget*>(m_ui->w_DiaFinal),
                       static_cast<QWidget*>(m_ui->w_Faturado), static_cast<QWidget*>(m_ui->w_Envio), static_cast<QWidget*>(this)})
        w->installEventFilter(this);
    // Three kinds of change are handled apart: another record refreshes the whole window, a
    // changed field fetches the names of its code, and a change of state enables or disables
    // controls.
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraDados(); }); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [](db::Field* f) { ui::runGuarded([f] { insInter2Nomes(f); }); });
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { ui::runGuarded([this] { atualizaEstado(); }); });

    // Company settings of the window.
    if (insInter2Parametro("enfermariaparahospitaldia") == QLatin1String("S"))
        m_ui->w_TipodeGuia->findChild<QRadioButton*>(QStringLiteral("w_TipodeGuia_0"))->setText(QStringLiteral("Hospital Dia"));
    // One setting drives three parts: with S the sixth option of w_Grupo4 appears, while the ward
    // type and the pending items are hidden.
    const bool endoscopia = insInter2Parametro("TratamentoTipoEndoscopia") == QLatin1String("S");
    m_ui->w_Grupo4->findChild<QRadioButton*>(QStringLiteral("w_Grupo4_5"))->setVisible(endoscopia);
    m_ui->w_TipoEnfermaria->setVisible(!endoscopia);
    m_ui->w_Pendencias->setVisible(!endoscopia);
}

void TInsInter2::mostraDados()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    if (!p->active()) return;
    m_mostrando = true;
    // The destructor lowers the flag however the method ends, also by an exception. A flag left
    // raised would make the handlers ignore the user's clicks.
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{m_mostrando};
    for (const Escolha& e : m_escolhas) {
        const QList<QRadioButton*> botoes = e.grupo->findChildren<QRadioButton*>();
        // The list of buttons is taken from the group each time, and the one whose value matches
        // the stored text is shown as chosen.
        ui::showChoiceOf(QList<QAbstractButton*>(botoes.begin(), botoes.end()), regra::tx(p, e.campo).trimmed());
    }
    for (const Marca& m : m_marcas) m.caixa->setChecked(regra::tx(p, m.campo).trimmed() == QLatin1String("S"));
    for (auto [combo, campo] : {std::pair{m_ui->DBLookupComboBox2, "TIPOALTATISS"}, std::pair{m_ui->DBLookupComboBox1, "TIPOACOMODACAO"}}) {
        const int i = combo->findData(regra::tx(p, campo).trimmed());
        // A code that is not in the list, or an empty column, shows the blank entry.
        combo->setCurrentIndex(i < 0 ? 0 : i);
    }
    const int tipo = m_ui->DBComboBox1->findData(regra::inteiro(p, "TIPOFATURAMENTO_TISS"));
    m_ui->DBComboBox1->setCurrentIndex(tipo < 0 ? 0 : tipo);
    for (const Memo& m : m_memos) {
        m.memo->setPlainText(regra::tx(p, m.campo));
        // Marks the text as unchanged, so that escreveMemo writes a memo only after the user has
        // typed in it.
        m.memo->document()->setModified(false);
    }
    // The insurer has to be located first, because the caption on the next line is read from its
    // row.
    posicionaConvenio();
    m_ui->LabelGuiaSol->setText(regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") == 13 ? QStringLiteral("Nota Fiscal")
                                                                                         : QStringLiteral("Guia Solicitação"));
}

void TInsInter2::atualizaEstado()
{
    // The kind of a treatment is chosen only while it is new.
    m_ui->w_Tratamento->setEnabled(DadosInternacao()->Inter2->state() == db::State::Insert);
    // The cover prints a stored treatment as it is.
    m_ui->btCapaPront->setEnabled(DadosInternacao()->Inter2->state() == db::State::Browse);
}

void TInsInter2::posicionaConvenio()
{
    const int convenio = regra::inteiro(DadosInternacao()->Inter2, "CONVENIO");
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    // The search is made only when the shared insurer query stands on another row. A treatment
    // with no insurer yet (code 0) leaves the row where it is.
    if (convenio != 0 && regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// Memos are not bound to the dataset, so their text reaches the record only here. Untouched memos
// are skipped, which keeps a browsed record from going into edit for nothing. The mark is removed
// after writing, so a second call does not write again.
void TInsInter2::escreveMemo()
{
    for (const Memo& m : m_memos) {
        if (!m.memo->document()->isModified()) continue;
        db::DataSet* p = DadosInternacao()->Inter2;
        insInter2Edita(p);
        regra::poe(p, m.campo, m.memo->toPlainText());
        m.memo->document()->setModified(false);
    }
}

// Writes null into the given columns, starting an edit if the record is only being browsed.
void TInsInter2::limpa(std::initializer_list<const char*> campos)
{
    db::DataSet* p = DadosInternacao()->Inter2;
    if (!p->active()) return;
    insInter2Edita(p);
    for (const char* c : campos) regra::poe(p, c, QVariant());
}

void TInsInter2::hoje(const char* campo)
{
    db::DataSet* p = DadosInternacao()->Inter2;
    if (!p->active()) return;
    insInter2Edita(p);
    regra::poe(p, campo, QDate::currentDate());
}

// Opens the lookup named by tipo and writes the code it gives back, read by the name in
// propriedade, into campo. Closing the list without a choice, or a code 0, changes nothing. The
// initial key is emptied first so that the lookup does not start from a text set earlier.
void TInsInter2::escolhe(const char* tipo, const char* propriedade, const char* campo)
{
    TConsulta* c = Consulta();
    c->TeclaInicial.clear();
    if (c->mostra(QLatin1String(tipo)) != TConsulta::Escolheu) return;
    const int escolhido = c->propriedade(QLatin1String(propriedade)).toInt();
    if (escolhido == 0) return;
    db::DataSet* p = DadosInternacao()->Inter2;
    insInter2Edita(p);
    // The write passes through the DataSource, so insInter2Nomes fetches the name of the code just
    // as it does for a typed one.
    regra::poe(p, campo, escolhido);
}

// With vinculo the code goes to TRATAMENTO2, the link to another treatment; without it, to the
// treatment's own kind.
void TInsInter2::BuscaTratamento(bool vinculo) { escolhe("Tratamento", "Tratamento", vinculo ? "TRATAMENTO2" : "TRATAMENTO"); }

void TInsInter2::BuscaConvenio()
{
    TConsultaConvenio* c = ConsultaConvenio();
    if (c->Show() != 1 || c->CodigoConv() == 0) return;
    db::DataSet* p = DadosInternacao()->Inter2;
    // The record goes into edit only after a valid choice, so cancelling the lookup leaves a
    // browsed treatment untouched.
    insInter2Edita(p);
    regra::poe(p, "CONVENIO", c->CodigoConv());
}

void TInsInter2::BuscaMedico() { escolhe("Medicos", "A_Medicos", "A_MEDICOS"); }

// Copies one code from the insurer's row into the column destino of the treatment. The other
// arguments are insurer columns, one for each kind of accommodation, which lets the daily rate and
// the assistance share these rules. The caller must have located the insurer.
void TInsInter2::configuraCodigo(const char* destino, const char* apto, const char* enf2, const char* enf, const char* uti)
{
    db::DataSet* p = DadosInternacao()->Inter2;
    db::Query* cv = DadosConvenios()->Convenio;
    const QString guia = regra::tx(p, "TIPOGUIA").trimmed();
    const QString fatura = regra::tx(p, "FATURA").trimmed();
    insInter2Edita(p);
    // The first matching branch wins. TIPOGUIA 1 asks about the two beds: for the daily rate, Yes
    // copies DIARIAENF2 into DIARIAAUTO and No copies DIARIAENF. TIPOGUIA 2 with FATURA 3 takes
    // the apto column when that is filled, not the uti one. When nothing matches, destino keeps
    // its value.
    if (guia == QLatin1String("1") && insInter2Preenchido(cv, apto)) {
        const bool doisLeitos =
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Enfermaria 2 leitos?"), ui::Buttons::YesNo) == ui::Answer::Yes;
        regra::poe(p, destino, regra::tx(cv, doisLeitos ? enf2 : enf).trimmed());
    } else if (guia == QLatin1String("2") && insInter2Preenchido(cv, apto)) {
        regra::poe(p, destino, regra::tx(cv, apto).trimmed());
    } else if (guia == QLatin1String("+") || fatura == QLatin1String("2") || fatura == QLatin1String("3") || fatura == QLatin1String("4")) {
        if (insInter2Preenchido(cv, uti)) regra::poe(p, destino, regra::tx(cv, uti).trimmed());
    }
}

void TInsInter2::SpeedButton5Click()
{
    // Needed before the test below, which reads HORAAUTO from the insurer's row. An insurer
    // without that hour ends the method without a question.
    posicionaConvenio();
    if (!insInter2Preenchido(DadosConvenios()->Convenio, "HORAAUTO")) return;
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja configurar Diaria automatica para este tratamento"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    configuraCodigo("DIARIAAUTO", "DIARIAAPT", "DIARIAENF2", "DIARIAENF", "DIARIAUTI");
}

void TInsInter2::SpeedButton6Click()
{
    posicionaConvenio();
    db::DataSet* p = DadosInternacao()->Inter2;
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja configurar Taxas de Asistencia automatica para este tratamento"),
                        ui::Buttons::YesNo) == ui::Answer::Yes)
        configuraCodigo("ASSISTAUTO", "ASSISTAPT", "ASSISTENF2", "ASSISTENF", "ASSISTUTI");
    // The assistance is posted from the insurer's hour of the daily rate.
    if (regra::nulo(p, "DIARIAHORA") && insInter2Preenchido(p, "ASSISTAUTO")) {
        // Reached after either answer, provided that an assistance code is present and DIARIAHORA
        // is still null. An hour already chosen is therefore not replaced.
        insInter2Edita(p);
        regra::poe(p, "DIARIAHORA", regra::campo(DadosConvenios()->Convenio, "HORAAUTO")->value());
    }
}

// Tells whether the treatment may start when it does, showing the message itself when it may not.
// It can also write: for the first treatment of the admission it sets the start. The comparison
// with the other treatments is made only when BloqTratMesmaData is S.
bool TInsInter2::confereInicio()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    const bool nova = p->state() == db::State::Insert;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT INTER2NO, A_DATA, A_HORA FROM INTER2 WHERE CODIGOINT = :CPS ORDER BY INTER2NO"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    try {
        q.open();
    } catch (const db::Error&) {
        // The order of the treatments is not checked without their list.
        return true;
    }
    // The first treatment of an admission starts with the admission.
    if (q.isEmpty()) {
        // The start is replaced whatever was typed. The day comes from A_DATAFAT with an empty
        // time, which Qt turns into midnight, because the hour is kept apart in A_HORA.
        regra::poe(p, "A_DATA", QDateTime(regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date(), QTime()));
        regra::poe(p, "A_HORA", regra::campo(DadosAtendimento()->CPS1, "A_HORA")->value());
        return true;
    }
    if (LeParametro(QStringLiteral("BloqTratMesmaData")).trimmed() != QLatin1String("S")) return true;
    // A new treatment has no stored key yet, so it uses 0 and is compared with the whole list. A
    // stored one skips itself and the higher keys: number 12 is compared with 10 and 11, not with
    // 13.
    const int chave = nova ? 0 : regra::inteiro(p, "INTER2NO");
    const QDate dia = regra::data(p, "A_DATA").date();
    const QTime hora = regra::data(p, "A_HORA").time();
    while (!q.eof()) {
        const int outra = q.fieldByName(QStringLiteral("INTER2NO"))->asInteger();
        // A stored treatment is checked against those opened before it:
        // one opened later always starts later.
        if (outra == chave || (!nova && outra > chave)) {
            q.next();
            continue;
        }
        const QDate diaOutra = q.fieldByName(QStringLiteral("A_DATA"))->asDateTime().date();
        const QTime horaOutra = q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().time();
        // Takes an earlier treatment on the 10th at 14:00. The 10th at 13:00 is refused here, and
        // so is 14:00 itself. The 9th at 15:00 passes this test because of its later hour and is
        // refused by the next one. The 11th at 08:00 passes both.
        if (dia <= diaOutra && hora <= horaOutra) {
            ui::error(QStringLiteral("Não posso incluir Tratamento em Data/Hora a Tratamento Anterior Existente"));
            m_ui->PageControl1->setCurrentWidget(m_ui->Tela1);
            w_DiaInicial->setFocus();
            return false;
        }
        if (dia < diaOutra) {
            ui::error(QStringLiteral("Não posso incluir Tratamento em Data menor que tratamento Anterior Existente"));
            m_ui->PageControl1->setCurrentWidget(m_ui->Tela1);
            w_HoraInicial->setFocus();
            return false;
        }
        q.next();
    }
    return true;
}

// Saves in a fixed order: pending text, memos, automatic codes for a new treatment, check of the
// start, post, commit. With nothing to save it only closes the window.
void TInsInter2::ActGravarExecute()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    // Text still being typed is moved into the record first. If a box refuses its value, the
    // saving stops there and the window stays open.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasPendingText() && !e->commit()) return;
    // Must come before the test for Browse further down: a change made only in a memo puts the
    // record into edit at this point, and without it the window would close and lose the text.
    escreveMemo();
    // The insurer code may just have been committed from its box, so its row is located again
    // before HORAAUTO is read.
    posicionaConvenio();
    if (p->state() == db::State::Insert && insInter2Preenchido(DadosConvenios()->Convenio, "HORAAUTO") && regra::tx(p, "FATURA").trimmed() != QLatin1String("5")) {
        // Only the first open treatment with a daily hour gets the automatic codes.
        db::Query outra;
        NaPrincipal(outra);
        outra.setSql(QStringLiteral(
            "SELECT FIRST 1 CODIGOINT FROM INTER2 WHERE CODIGOINT = :CPS AND A_DATAFIM IS NULL AND DIARIAHORA IS NOT NULL"));
        // Looks in the same admission for an open treatment (no A_DATAFIM) that already has a
        // DIARIAHORA. The new record is not stored yet, so it cannot be the one found.
        outra.setParam(QStringLiteral("CPS"), regra::inteiro(p, "CODIGOINT"));
        outra.open();
        if (outra.isEmpty()) {
            // Each of the two asks the user before configuring its code, and both write into the
            // record that is about to be posted.
            SpeedButton5Click();
            SpeedButton6Click();
        }
    }
    // Still in Browse means that neither the boxes nor the memos brought a change, so there is
    // nothing to post.
    if (p->state() == db::State::Browse) {
        close();
        return;
    }
    // confereInicio has already shown the reason and placed the cursor, so the saving is given up
    // here before the post.
    if (!confereInicio()) db::abort();
    p->post();
    // Makes the posted row permanent while the transaction goes on, so the datasets opened in it
    // need not be opened again.
    SGBD()->TransFatura->commitRetaining();
    m_gravando = true;
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{m_gravando};
    close();
}

void TInsInter2::NaoConfirmarClick()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    // Pending text is dropped before the cancel, so that no box hands its value to the record
    // afterwards.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) e->reset();
    if (p->state() == db::State::Insert || p->state() == db::State::Edit) p->cancel();
    close();
}

void TInsInter2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        db::DataSet* p = DadosInternacao()->Inter2;
        // A browsed treatment is read again: another workstation may have changed it.
        if (p->active() && p->state() == db::State::Browse && !p->isEmpty()) p->refresh();
        m_ui->PageControl1->setCurrentWidget(m_ui->Tela1);
        // The audited date is shown to who may audit the account.
        auto* janela = qobject_cast<TCad_CPS*>(parentWidget());
        const bool auditoria = janela && janela->DireitoCPS(TCad_CPS::Direito::Permissao, QStringLiteral("Auditoria da Conta"));
        for (QWidget* w : {static_cast<QWidget*>(m_ui->DBEdit13), static_cast<QWidget*>(m_ui->Label15), static_cast<QWidget*>(m_ui->SpeedButton4)})
            w->setVisible(auditoria);
        m_ui->SpeedButton12->setVisible(regra::tx(DadosUsuarios()->Vendedor, "SUPERACESSO2").trimmed() == QLatin1String("S"));
        // A window that is shown again may hold another record and page, so the page, the values
        // and the enabled controls are all brought up to date before the focus is set. The focus
        // goes to the kind of treatment only in an insert, the state in which atualizaEstado
        // enables that box.
        paginaMudou();
        mostraDados();
        atualizaEstado();
        if (p->state() == db::State::Insert)
            w_Tratamento->setFocus();
        else
            w_Convenio->setFocus();
    });
}

void TInsInter2::closeEvent(QCloseEvent* e)
{
    // Stays false unless the check below finds that the admission has no treatment, so in the
    // other cases the window closes normally.
    bool fica = false;
    ui::runGuarded([&] {
        if (LeParametro(QStringLiteral("TratamentoObrigatorio")).trimmed() != QLatin1String("S")) return;
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = :CPS"));
        q.setParam(QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
        q.open();
        // Counts the stored treatments: one that was being typed and has been cancelled does not
        // help.
        if (q.field(0)->asInteger() > 0) return;
        ui::information(QStringLiteral("A conta precisa de um tratamento."));
        // Gives the user an empty treatment to fill in, because the ignored event keeps the window
        // open. A record already being inserted is kept.
        if (DadosInternacao()->Inter2->state() == db::State::Browse) DadosInternacao()->Inter2->append();
        fica = true;
    });
    if (fica) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Handles the double click that writes today into three date boxes, the page keys F7, F8 and F9,
// and the F1 lookups. A handled event returns true and goes no further; the others follow their
// normal path.
bool TInsInter2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        // A double click on one of the other watched controls gives nullptr and keeps its usual
        // effect.
        const char* campo = o == m_ui->w_DiaFinal ? "A_DATAFIM" : o == m_ui->w_Faturado ? "A_DATADIA" : o == m_ui->w_Envio ? "A_ENVIO" : nullptr;
        if (campo) {
            ui::runGuarded([&] { hoje(campo); });
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_F7 || k == Qt::Key_F8) {
            m_ui->PageControl1->setCurrentIndex(k == Qt::Key_F7 ? 0 : 1);
            return true;
        }
        // The extension page is optional, so F9 works only where ligaPaginas created it.
        if (k == Qt::Key_F9 && Prorrogacao) {
            m_ui->PageControl1->setCurrentWidget(Prorrogacao);
            return true;
        }
        if (k == Qt::Key_F1) {
            // The comma runs the lookup first and then returns true, which keeps F1 from reaching
            // the control. On a control without a lookup F1 falls through to the base class.
            if (o == m_ui->w_Tratamento) return ui::runGuarded([this] { BuscaTratamento(false); }), true;
            if (o == m_ui->DBEdit15) return ui::runGuarded([this] { BuscaTratamento(true); }), true;
            if (o == m_ui->w_Convenio) return ui::runGuarded([this] { BuscaConvenio(); }), true;
            if (o == m_ui->DBEdit19) return ui::runGuarded([this] { BuscaMedico(); }), true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Registers the group for mostraDados and writes the "valor" of the clicked button into campo. The
// groups of the extension page come through here as well, so they behave like those of the form.
void TInsInter2::ligaEscolha(QGroupBox* grupo, const char* campo)
{
    m_escolhas.append({grupo, campo});
    for (QRadioButton* r : grupo->findChildren<QRadioButton*>())
        connect(r, &QRadioButton::clicked, this, [this, r, campo] {
            ui::runGuarded([this, r, campo] {
                if (m_mostrando) return;
                insInter2Edita(DadosInternacao()->Inter2);
                regra::poe(DadosInternacao()->Inter2, campo, r->property("valor").toString());
            });
        });
}

void TInsInter2::ligaPaginas()
{
    // The extension and discount pages are hidden where the company does not use them.
    if (insInter2Parametro("ocultatratprogdesconto") != QLatin1String("S")) {
        Prorrogacao = new TFrProrrogacao(this);
        // The page hands its documents to mostra, so its prints take the same route as the cover.
        Prorrogacao->mostraImpressao = [this](const report::Document& doc, bool direto) { mostra(doc, direto); };
        m_ui->PageControl1->addTab(Prorrogacao, QStringLiteral("Prorrogação - F9"));
        for (const TFrProrrogacao::Escolha& e : Prorrogacao->escolhas()) ligaEscolha(e.grupo, e.campo);
        // Appended to the list that ligaCampos started, so this memo is shown and saved together
        // with the form's own.
        m_memos.append({Prorrogacao->DBMemo2, "OBSERVACAO2"});
        m_ui->PageControl1->addTab(new TFrDescontoTratamento(this), QStringLiteral("Descontos"));
    }
    // Created whatever the settings are: paginaMudou compares with this page and calls it without
    // a test.
    Posicao = new TFrPosicao(this);
    m_ui->PageControl1->addTab(Posicao, QStringLiteral("Posição"));
    // The possession page closes the window by its own button: the bottom row hides there.
    BitBtn4 = new QPushButton(QStringLiteral("X"), m_ui->PageControl1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setToolTip(QStringLiteral("Fechar / Cancelar"));
    m_ui->PageControl1->setCornerWidget(BitBtn4, Qt::TopRightCorner);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { NaoConfirmarClick(); }); });
    // Connected after Posicao and BitBtn4 exist, since paginaMudou uses both. Pages added before
    // this point raise no call, which is why paginaMudou is called once at the end.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { paginaMudou(); }); });
    connect(m_ui->SpeedButton12, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton12Click(); }); });
    connect(m_ui->btCapaPront, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { btCapaProntClick(); }); });
    paginaMudou();
}

// Shows either the corner button or the bottom row, depending on the current page, and opens or
// closes the possession page along with it. The cover button also needs its own setting. Fecha
// runs on each change to another page, even when the possession page was not the one left.
void TInsInter2::paginaMudou()
{
    const bool posicao = m_ui->PageControl1->currentWidget() == Posicao;
    const bool capa = insInter2Parametro("CapaProntuarioTervask") == QLatin1String("S");
    BitBtn4->setVisible(posicao);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelConfirmacao), static_cast<QWidget*>(m_ui->BotaoAuditoria),
                       static_cast<QWidget*>(m_ui->Confirmar), static_cast<QWidget*>(m_ui->NaoConfirmar)})
        w->setVisible(!posicao);
    m_ui->btCapaPront->setVisible(!posicao && capa);
    if (posicao)
        Posicao->Abre();
    else
        Posicao->Fecha();
}

TIntervaloParcela* TInsInter2::IntervaloParcela()
{
    // Created on first use and then reused; as a child of this window it is destroyed together
    // with it.
    if (!m_intervalo) m_intervalo = new TIntervaloParcela(this);
    return m_intervalo;
}

void TInsInter2::SpeedButton12Click()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    if (!p->active() || p->isEmpty()) return;
    // The dialog writes the stored part: a new one must be saved first, and
    // typed changes must not be lost when the treatments are read again.
    if (p->state() == db::State::Insert || insInter2Alterado(p)) {
        ui::warning(QStringLiteral("Grave ou cancele as alterações do tratamento antes de alterar a parcela."));
        return;
    }
    // An edit without typed changes can be dropped and is started again at the end, so the user
    // finds the window in the state it had.
    const bool editando = p->state() == db::State::Edit;
    if (editando) p->cancel();
    // Read before the dataset is closed: the key is needed afterwards to return to the same row.
    const int chave = regra::inteiro(p, "INTER2NO");
    TIntervaloParcela* d = IntervaloParcela();
    d->Abre(regra::inteiro(p, "CODIGOINT"), regra::inteiro(p, "TRATAMENTO"), chave);
    d->exec();
    d->Parcela->close();
    // The dialog changes the stored rows directly, so the treatments have to be read again to show
    // the new part.
    p->close();
    p->open();
    p->locate(QStringLiteral("INTER2NO"), {chave});
    if (editando) p->edit();
}

void TInsInter2::btCapaProntClick()
{
    db::DataSet* p = DadosInternacao()->Inter2;
    // The cover is read from the database, so it is printed only for a treatment that is not being
    // edited.
    if (!p->active() || p->state() != db::State::Browse) return;
    // The report is created at the first print and kept for the next ones; its query is closed and
    // opened again with the new parameters each time.
    if (!m_capa) m_capa = std::make_unique<TCapaProntuarioUnimed>();
    db::Query* q = m_capa->Paciente.get();
    q->close();
    q->setParam(QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"));
    q->setParam(QStringLiteral("TRATAMENTO"), regra::inteiro(p, "TRATAMENTO"));
    q->open();
    // The document is prepared before the window closes and is then a separate value, which mostra
    // receives afterwards.
    const report::Document doc = m_capa->Prepara();
    close();
    mostra(doc, false);
}

void TInsInter2::mostra(const report::Document& doc, bool direto)
{
    // When a function is set in mostraImpressao it takes over completely, and neither the printer
    // nor the preview below is used.
    if (mostraImpressao) {
        mostraImpressao(doc, direto);
        return;
    }
    if (direto) {
        QString erro;
        // A direct print shows no preview; if it fails, the text returned in erro is added to the
        // message.
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return;
    }
    // The window has closed: the preview belongs to the attendance window.
    report::preview(doc, parentWidget());
}
