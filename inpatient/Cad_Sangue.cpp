/*
 * Keeps transfusion requests (SANGUE) and, in an editable grid, the compatibility tests
 * (COMPATSANGUE) of the request's patient, and prints two reports. mostraPaciente links the two
 * tables: signals from xRegistro lead it to resolve the attendance to a patient, store the code in
 * m_paciente and reopen CompatSangue for it. Saving a test and printing the sheet then use that
 * stored code. TRelCompatSangue lays out the dataset the window already has open, while
 * TFiltroAgenciaTransf runs its own query across patients, whatever request is on screen.
 */
#include "inpatient/Cad_Sangue.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Sangue.h"
#include "ui_FiltroAgenciaTransf.h"

namespace {

const char* const kSangueColunas[] = {"CODIGO", "CODIGOCPS", "A_MEDICOS", "DATA", "TRANSFUSAO", "HEMACIAS", "PLASMA", "PLAQUETA"};
// CODIGOPAC is listed although the grid has no column for it, because beforePost fills it in. The
// blood group and Rh factor of the SELECT belong to PACIENTE and stay out.
const char* const kCompatColunas[] = {"CODIGO", "CODIGOPAC", "DATA", "BOLSA", "VALIDADE", "GRUPO", "RH", "HC", "PAI",
                                      "TA",     "GRAUS",     "AGM",  "COMPATIVEL", "HEMACIAS", "PLASMA", "PLAQUETA"};

// The column of the sheet: its heading, the column shown and its width in mm.
struct SangueColuna {
    const char* titulo;
    const char* campo;
    double largura;
};
// The widths add up to 190, the body of an A4 page 210 mm wide with margins of 10, so widening one
// column means narrowing another. A null campo marks a column printed as an empty box.
constexpr SangueColuna kSangueFicha[] = {{"Data", "DATA", 15},        {"Bolsa", "BOLSA", 13},       {"Validade", "VALIDADE", 15},
                                         {"Grupo", "GRUPO", 10},      {"Rh", "RH", 7},              {"Hc", "HC", 10},
                                         {"PAI", "PAI", 9},           {"TA", "TA", 8},              {"37  C", "GRAUS", 9},
                                         {"AGM", "AGM", 9},           {"COMP", "COMPATIVEL", 11},   {"HEMACIAS", "HEMACIAS", 15},
                                         {"PLASMA", "PLASMA", 13},    {"PLAQUETAS", "PLAQUETA", 16}, {"Assinatura", nullptr, 30}};

}  // namespace

TRelCompatSangue::TRelCompatSangue(QObject* parent) : QObject(parent) {}

TRelCompatSangue::~TRelCompatSangue() = default;

// Builds the sheet from a dataset the caller has opened. A null, closed or empty testes still
// gives a sheet, with the patient's data and the column headings but no rows. Nome must be set
// beforehand, as it is not looked up here.
report::Document TRelCompatSangue::Documento(db::Query* testes, int codigoPac)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("Ficha do Receptor");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    Band& cab = r.addBand(BandType::PageHeader, 25);
    receita::cabecalhoEmpresa(cab, L);

    const bool comTestes = testes && testes->active();
    // Reads the row the dataset stands on. Whichever row that is makes no difference, since SANGUE
    // and FATORRH come from the one PACIENTE row joined to the tests.
    const auto primeiro = [&](const char* c) { return comTestes && !testes->isEmpty() ? receita::campo(testes, c) : QString(); };
    QString grupo = primeiro("SANGUE");
    QString fator = primeiro("FATORRH");
    // A patient without tests has no joined row to take these from, so PACIENTE is read directly.
    // One filled value is enough to skip the query, as is a code of 0 or less.
    if (grupo.isEmpty() && fator.isEmpty() && codigoPac > 0) {
        db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
        p.setSql(QStringLiteral("SELECT SANGUE, FATORRH FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
        p.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
        p.open();
        if (!p.isEmpty()) {
            grupo = p.field(0)->asString().trimmed();
            fator = p.field(1)->asString().trimmed();
        }
    }
    Band& tit = r.addBand(BandType::Title, 36);
    tit.addLabel(0, 1, L, 7, QStringLiteral("F I C H A   D O   R E C E P T O R"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    tit.addLabel(0, 10, 14, 5, QStringLiteral("NOME:"), rotulo);
    tit.addLabel(14, 10, 120, 5, Nome, valor);
    tit.addLabel(140, 10, L - 140, 5, QString::number(codigoPac), valor);
    tit.addLabel(0, 16, 38, 5, QStringLiteral("GRUPO SANGÜÍNEO:"), rotulo);
    tit.addLabel(38, 16, 20, 5, grupo, valor);
    tit.addLabel(70, 16, 20, 5, QStringLiteral("FATOR RH:"), rotulo);
    tit.addLabel(90, 16, 20, 5, fator, valor);
    tit.addLabel(0, 23, L, 6, QStringLiteral("T E S T E  D E   C O M P A T I B I L I D A D E"), Font(QStringLiteral("Arial"), 10, true)).align =
        Align::Center;
    double x = 0;
    const Font cabecalho(QStringLiteral("Arial"), 6.5, true);
    // Places a box where the last one ended: Data at 0, Bolsa at 15, Validade at 28. The boxes
    // start at 30 and are 6 high, so they reach the band's full height of 36 and the detail rows
    // can join them without a gap.
    for (const SangueColuna& c : kSangueFicha) {
        tit.addShape(x, 30, c.largura, 6, ShapeType::Rectangle);
        tit.addLabel(x + 0.5, 31, c.largura - 1, 4, QString::fromUtf8(c.titulo), cabecalho);
        x += c.largura;
    }
    if (comTestes && !testes->isEmpty()) {
        Band& det = r.addBand(BandType::Detail, 6);
        x = 0;
        for (const SangueColuna& c : kSangueFicha) {
            det.addShape(x, 0, c.largura, 6, ShapeType::Rectangle);
            if (c.campo) {
                const QString campo = QLatin1String(c.campo);
                // The expression is evaluated for the rows once the loop has ended, so it holds
                // its own copies of the pointer and the column name. A missing field or a null
                // value prints as blank, which keeps a null date from being formatted.
                det.addExpression(x + 0.5, 1, c.largura - 1, 4, [testes, campo] {
                       const db::Field* f = testes->findField(campo);
                       if (!f || f->isNull()) return QString();
                       if (campo == QLatin1String("DATA") || campo == QLatin1String("VALIDADE"))
                           return f->asDateTime().toString(QStringLiteral("dd/MM/yy"));
                       return f->asString().trimmed();
                   }).font = Font(QStringLiteral("Arial"), 7);
            }
            x += c.largura;
        }
        r.setDataSet(testes);
    }
    internacao::rodape(r, QStringLiteral("RelCompatSangue"));
    return r.layout();
}

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
TFiltroAgenciaTransf::TFiltroAgenciaTransf(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::TFiltroAgenciaTransf>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FiltroAgenciaTransf"));
    connect(m_ui->Cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->Tela, &QPushButton::clicked, this, ui::guarded([this] { TelaClick(); }));
    connect(m_ui->Impressora, &QPushButton::clicked, this, ui::guarded([this] { ImpressoraClick(); }));
}

TFiltroAgenciaTransf::~TFiltroAgenciaTransf() = default;

// Lists the tests that match the chosen boxes and action. When no row matches it returns an empty
// Document, which both buttons detect through its pages.
report::Document TFiltroAgenciaTransf::Documento()
{
    using namespace report;
    // The conditions are pieces of the program's own, chosen by the boxes;
    // the action goes as a parameter.
    QStringList componentes, nomes;
    // Records the condition and the caption together, so the printed "Hemocomponentes" line names
    // the same filters that went into the SQL.
    const auto componente = [&](const QCheckBox* caixa, const char* condicao) {
        if (!caixa->isChecked()) return;
        componentes << QLatin1String(condicao);
        nomes << caixa->text();
    };
    componente(m_ui->CheckHemacias, "CS.HEMACIAS = 'S'");
    componente(m_ui->CheckPlasma, "CS.PLASMA = 'S'");
    componente(m_ui->CheckPlaquetas, "CS.PLAQUETA = 'S'");
    // Null when neither button is checked; then no action condition is added and the heading says
    // "Todas".
    const QRadioButton* acao = m_ui->RadioAcao_0->isChecked() ? m_ui->RadioAcao_0 : m_ui->RadioAcao_1->isChecked() ? m_ui->RadioAcao_1 : nullptr;
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    QStringList sql{QStringLiteral("SELECT CS.DATA, P.A_NOME, CS.BOLSA, CS.VALIDADE, CS.GRUPO, CS.RH, CS.COMPATIVEL, CS.HEMACIAS, CS.PLASMA, "
                                   "CS.PLAQUETA FROM COMPATSANGUE CS INNER JOIN PACIENTE P ON (P.CODIGOPAC = CS.CODIGOPAC)"),
                    QStringLiteral("WHERE (1=1)")};
    // With red cells and plasma checked this adds "AND (CS.HEMACIAS = 'S' OR CS.PLASMA = 'S')".
    // The parentheses are needed because AND binds tighter than OR, and the action condition may
    // follow. With no box checked the components are not filtered.
    if (!componentes.isEmpty()) sql << QStringLiteral("AND (") + componentes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // EXISTS is used rather than a join, so a patient with several matching requests does not
    // repeat the test. The action is tied to the patient: a test is listed when its patient has a
    // request with that action, whichever request it is.
    if (acao)
        sql << QStringLiteral("AND EXISTS (SELECT 1 FROM SANGUE S INNER JOIN CPS1 C ON (C.CODIGOCPS = S.CODIGOCPS) "
                              "WHERE C.CODIGOPAC = CS.CODIGOPAC AND S.TRANSFUSAO = :ACAO)");
    sql << QStringLiteral("ORDER BY CS.DATA, P.A_NOME, CS.BOLSA");
    q->setSql(sql);
    // Set under the same test that put :ACAO into the SQL. The value comes from the button's
    // "valor" property, not from the caption the user sees.
    if (acao) q->setParam(QStringLiteral("ACAO"), acao->property("valor").toString());
    q->open();
    if (q->isEmpty()) return {};

    Report r;
    r.title = QStringLiteral("Agência Transfusional");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 46);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L, 7, QStringLiteral("Testes de Compatibilidade"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    const Font filtro(QStringLiteral("Arial"), 8);
    cab.addLabel(0, 32, L, 4, QStringLiteral("Hemocomponentes: ") + (nomes.isEmpty() ? QStringLiteral("Todos") : nomes.join(QStringLiteral(", "))),
                 filtro);
    cab.addLabel(0, 36, L, 4, QStringLiteral("Ação: ") + (acao ? acao->text() : QStringLiteral("Todas")), filtro);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double largura;
    };
    static constexpr Coluna colunas[] = {{"Data", "DATA", 18},       {"Paciente", "A_NOME", 60},     {"Bolsa", "BOLSA", 14},
                                         {"Validade", "VALIDADE", 18}, {"Grupo", "GRUPO", 12},       {"Rh", "RH", 8},
                                         {"Compatível", "COMPATIVEL", 18}, {"Hemácias", "HEMACIAS", 14}, {"Plasma", "PLASMA", 14},
                                         {"Plaquetas", "PLAQUETA", 14}};
    const Font titulo(QStringLiteral("Arial"), 7.5, true), valor(QStringLiteral("Arial"), 7.5);
    // A raw pointer for the lambdas, as a unique_ptr cannot be copied into them. q stays alive to
    // the end of the function, past the layout() call that reads the rows.
    db::Query* dados = q.get();
    double x = 0;
    Band& det = r.addBand(BandType::Detail, 5);
    // Together with wordWrap on the items, this lets a long patient name run onto a second line
    // and the row grow with it.
    det.autoStretch = true;
    for (const Coluna& c : colunas) {
        cab.addLabel(x, 41, c.largura - 1, 4, QString::fromUtf8(c.titulo), titulo);
        const QString campo = QLatin1String(c.campo);
        Item& i = det.addExpression(x, 0.5, c.largura - 1, 4, [dados, campo] {
            const db::Field* f = dados->findField(campo);
            if (!f || f->isNull()) return QString();
            if (campo == QLatin1String("DATA") || campo == QLatin1String("VALIDADE")) return f->asDateTime().toString(QStringLiteral("dd/MM/yy"));
            return f->asString().trimmed();
        });
        i.font = valor;
        i.wordWrap = true;
        x += c.largura;
    }
    r.setDataSet(dados);
    internacao::rodape(r, QStringLiteral("FiltroAgenciaTransf"));
    return r.layout();
}

// Runs the query afresh, so the boxes as they stand at the click decide the content. The false
// passed to mostraImpressao is the one difference from ImpressoraClick, which passes true.
void TFiltroAgenciaTransf::TelaClick()
{
    const report::Document doc = Documento();
    if (doc.pages.empty()) {
        ui::information(QStringLiteral("Nenhum teste de compatibilidade para o filtro escolhido."));
        return;
    }
    registro::mostraImpressao(doc, false);
}

void TFiltroAgenciaTransf::ImpressoraClick()
{
    const report::Document doc = Documento();
    if (doc.pages.empty()) {
        ui::information(QStringLiteral("Nenhum teste de compatibilidade para o filtro escolhido."));
        return;
    }
    registro::mostraImpressao(doc, true);
}

TCad_Sangue::TCad_Sangue(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("SANGUE"), QStringLiteral("sangue"), QStringLiteral("CODIGO"), QStringLiteral("Agência Transfusional"), 3},
                      parent),
      m_ui(std::make_unique<Ui::TCad_Sangue>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Sangue"));
    TSGBD& s = *SGBD();
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("Sangue"));
    // The LEFT JOIN keeps a request in view when its professional's row is missing; a_nome is then
    // null.
    Registro->setSql(QStringList{QStringLiteral("select sangue.codigo, sangue.codigocps, sangue.a_medicos, sangue.data, sangue.transfusao, "
                                                "sangue.hemacias, sangue.plasma, sangue.plaqueta, medicos.a_nome from SANGUE"),
                                 QStringLiteral("left join medicos"), QStringLiteral("on medicos.a_medicos = sangue.a_medicos"), QString(), QString()});
    QStringList colunas;
    for (const char* c : kSangueColunas) colunas << QLatin1String(c);
    registro::comandos(Registro, QStringLiteral("SANGUE"), QStringLiteral("CODIGO"), colunas);
    Registro->setRefreshSql(QStringLiteral("SELECT S.*, M.A_NOME FROM SANGUE S LEFT JOIN MEDICOS M ON (M.A_MEDICOS = S.A_MEDICOS) "
                                           "WHERE S.CODIGO = :CODIGO"));
    Registro->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_SANGUE"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    const struct {
        const char* campo;
        const char* rotulo;
    } obrigatorios[] = {{"CODIGOCPS", "Prontuário"}, {"A_MEDICOS", "Profissional"}, {"DATA", "Data"}};
    for (const auto& o : obrigatorios) {
        db::Field* f = Registro->addField(QLatin1String(o.campo));
        f->required = true;
        f->displayLabel = QString::fromUtf8(o.rotulo);
    }
    Registro->addField(QStringLiteral("DATA"))->editMask = QStringLiteral("!99/99/0000;1;_");
    Registro->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Registro->addField(QStringLiteral("CODIGOCPS"))->onValidate = [](db::Field& f) {
        if (f.asString().trimmed().isEmpty()) return;
        if (!registro::pacienteDoAtendimento(f.value()).achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    };
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(this, xRegistro);
    m_ui->w_CODIGO->setReadOnly(true);
    m_ui->w_A_NOME->setReadOnly(true);

    // The tests of the request's patient.
    CompatSangue = new db::DataSet(s.Fatura, s.TransFatura, this);
    CompatSangue->setObjectName(QStringLiteral("CompatSangue"));
    // The dataset stays closed until mostraPaciente supplies :codigopac. The joined sangue and
    // fatorrh are read by TRelCompatSangue for the heading of its sheet.
    CompatSangue->setSql(QStringList{QStringLiteral("select compatsangue.*, paciente.sangue, paciente.fatorrh from compatsangue"),
                                     QStringLiteral("left join paciente on paciente.codigopac = compatsangue.codigopac"),
                                     QStringLiteral("where compatsangue.codigopac = :codigopac"), QStringLiteral("order by compatsangue.codigo")});
    QStringList colunasTeste;
    for (const char* c : kCompatColunas) colunasTeste << QLatin1String(c);
    registro::comandos(CompatSangue, QStringLiteral("COMPATSANGUE"), QStringLiteral("CODIGO"), colunasTeste);
    CompatSangue->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_COMPATSANGUE"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    for (const char* c : {"DATA", "VALIDADE"}) {
        db::Field* f = CompatSangue->addField(QLatin1String(c));
        f->displayFormat = QStringLiteral("dd/MM/yy");
        f->editMask = QStringLiteral("!99/99/0000;1;_");
    }
    // "Sim" / "Não" are kept by their first letter.
    for (const char* c : {"HEMACIAS", "PLASMA", "PLAQUETA"}) {
        db::Field* f = CompatSangue->addField(QLatin1String(c));
        // Typed " sim " is stored as "S" and shown as "Sim". TFiltroAgenciaTransf compares with
        // that 'S', so storing the whole word would drop the row from its filters. A stored value
        // other than S or N is shown as it is.
        f->onSetText = [](db::Field& campo, const QString& texto) { campo.setValue(texto.trimmed().left(1).toUpper()); };
        f->onGetText = [](const db::Field& campo, bool) {
            const QString v = campo.asString().trimmed();
            return v == QLatin1String("S") ? QStringLiteral("Sim") : v == QLatin1String("N") ? QStringLiteral("Não") : v;
        };
    }
    CompatSangue->onNewRecord = [](db::DataSet& ds) {
        for (const char* c : {"HEMACIAS", "PLASMA", "PLAQUETA"}) regra::poe(&ds, c, QStringLiteral("N"));
    };
    CompatSangue->beforePost = [this](db::DataSet& ds) {
        // The name is tested besides the code because m_paciente keeps the previous patient when
        // the attendance cannot be resolved, while the label goes blank. Without that test the row
        // would be saved under the previous patient.
        if (m_paciente <= 0 || m_ui->w_NomePaciente->text().trimmed().isEmpty())
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("É necessário selecionar um prontuário."));
        regra::poe(&ds, "CODIGOPAC", m_paciente);
    };
    // A test is committed as soon as it is posted, and a deletion likewise. CompatSangue shares
    // TransFatura with Registro, so other work already posted on that transaction is committed
    // too. Retaining keeps the transaction going, and the open datasets with it.
    CompatSangue->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    CompatSangue->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xCompatSangue = new db::DataSource(CompatSangue, this);
    m_ui->DBGrid1->setDataSource(xCompatSangue);
    m_ui->DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("DATA"), 75},        {QStringLiteral("BOLSA"), QStringLiteral("BOLSA"), 60},
                               {QStringLiteral("VALIDADE"), QStringLiteral("VALIDADE"), 75}, {QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), 50},
                               {QStringLiteral("RH"), QStringLiteral("RH"), 35},            {QStringLiteral("HC"), QStringLiteral("HC"), 50},
                               {QStringLiteral("PAI"), QStringLiteral("PAI"), 40},          {QStringLiteral("TA"), QStringLiteral("TA"), 40},
                               {QStringLiteral("GRAUS"), QStringLiteral("37 C"), 40},       {QStringLiteral("AGM"), QStringLiteral("AGM"), 40},
                               {QStringLiteral("COMPATIVEL"), QStringLiteral("COMPATIVEL"), 80},
                               {QStringLiteral("HEMACIAS"), QStringLiteral("HEMACIAS"), 70}, {QStringLiteral("PLASMA"), QStringLiteral("PLASMA"), 60},
                               {QStringLiteral("PLAQUETA"), QStringLiteral("PLAQUETA"), 70}});
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setFieldEditor(QStringLiteral("RH"), {false, {QStringLiteral("+"), QStringLiteral("-")}});
    // COMPATIVEL has no onSetText, so the picked word is stored whole, unlike the three component
    // columns below, which keep one letter.
    m_ui->DBGrid1->setFieldEditor(QStringLiteral("COMPATIVEL"), {false, {QStringLiteral("SIM"), QStringLiteral("NÃO")}});
    for (const char* c : {"HEMACIAS", "PLASMA", "PLAQUETA"})
        m_ui->DBGrid1->setFieldEditor(QLatin1String(c), {false, {QStringLiteral("Sim"), QStringLiteral("Não")}});

    const auto liga = [this](QPushButton* b, void (TCad_Sangue::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->BuscaProntuario, &TCad_Sangue::BuscaProntuarioClick);
    liga(m_ui->BuscaProfissional, &TCad_Sangue::BuscaProfissionalClick);
    liga(m_ui->Filtro, &TCad_Sangue::FiltroClick);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->w_Paciente), static_cast<QWidget*>(m_ui->w_Medico)}) w->installEventFilter(this);
    // Connected before the records are loaded below, so that moving to the last request already
    // fills in its patient and tests. Changes to a field are followed too, since a new CODIGOCPS
    // means another patient in the same row.
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    connect(xRegistro, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    // The window starts with every request, on the last.
    montaRegistro();
    mostra(QString());
    Registro->last();
}

TCad_Sangue::~TCad_Sangue()
{
    // Stops xRegistro, which outlives m_ui as a child object, from calling mostraPaciente while
    // the base classes are being destroyed.
    if (xRegistro) xRegistro->disconnect(this);
}

QWidget* TCad_Sangue::campoInicial() const { return m_ui->w_DATA; }

// F1 on w_Medico looks up a professional and on w_Paciente an attendance. The key is consumed in
// both cases.
bool TCad_Sangue::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == m_ui->w_Medico) ui::runGuarded([this] { BuscaProfissionalClick(); });
        else ui::runGuarded([this] { BuscaProntuarioClick(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

// Shows the patient's name on each call but reloads the tests only for a different patient.
// xRegistro signals changes to other fields as well, and without the comparison with m_paciente
// each of them would close the grid's dataset and cancel a test being typed.
void TCad_Sangue::mostraPaciente()
{
    const QString cps = registro::temLinha(Registro) ? regra::tx(Registro, "CODIGOCPS") : QString();
    const registro::PacienteAtendimento p = cps.isEmpty() ? registro::PacienteAtendimento{} : registro::pacienteDoAtendimento(cps);
    m_ui->w_NomePaciente->setText(p.nome);
    // A request whose attendance is gone leaves the previous patient's tests.
    if (!p.achado || p.codigoPac == m_paciente) return;
    m_paciente = p.codigoPac;
    // An unposted test belongs to the previous patient and is dropped here. Were it posted later,
    // beforePost would stamp it with the new m_paciente.
    if (registro::editando(CompatSangue)) CompatSangue->cancel();
    CompatSangue->close();
    CompatSangue->setParam(QStringLiteral("codigopac"), m_paciente);
    CompatSangue->open();
    // PACIENTE is queried on its own because CompatSangue has no row, and so no joined group or
    // factor, for a patient without tests.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SANGUE, FATORRH FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), m_paciente);
    q.open();
    m_ui->w_Sangue->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
    m_ui->w_FatorRH->setText(q.isEmpty() ? QString() : q.field(1)->asString().trimmed());
}

void TCad_Sangue::BuscaProntuarioClick()
{
    registro::poeEscolha(Registro, "CODIGOCPS", registro::escolheAtendimento());
}

void TCad_Sangue::BuscaProfissionalClick()
{
    registro::poeEscolha(Registro, "A_MEDICOS", registro::escolheProfissional());
}

// One filter window is created at the first click and reused, so its choices are still there the
// next time. raise() brings it forward when it is already open behind others.
void TCad_Sangue::FiltroClick()
{
    if (!m_filtro) m_filtro = new TFiltroAgenciaTransf(this);
    m_filtro->show();
    m_filtro->raise();
}

// Prints the tests from the dataset the grid is showing, without querying them again. Nome is
// copied at each print because the report object is reused for later patients.
void TCad_Sangue::imprime()
{
    if (!m_relatorio) m_relatorio = new TRelCompatSangue(this);
    m_relatorio->Nome = m_ui->w_NomePaciente->text();
    registro::mostraImpressao(m_relatorio->Documento(CompatSangue, m_paciente), direto());
}
