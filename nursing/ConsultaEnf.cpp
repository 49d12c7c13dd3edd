/*
 * Runs the nursing consultations of one attendance: a header row in CONSULTAENF and, linked to it,
 * the questions and answers in CONSULTAENF2. An attendance is reached by the occupancy map, the
 * record search or a consultation's code, and these paths meet in reabre, which loads its
 * consultations and keeps its number in m_cps. The first two go through abreAtendimento, which
 * also creates a consultation when there is none. Creation posts the header, then copies the
 * questions from ENQUETE under the key just stored. Answers are typed straight into the grid,
 * while the header is changed through the buttons of the lower bar.
 */
#include "nursing/ConsultaEnf.h"

#include <QtCore/QDateTime>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "nursing/RelConsultaEnf.h"
#include "platform/report/Document.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace consultaenf {
namespace {

// The button belongs to pai, so callers hold the pointer without deleting it. An empty dica leaves
// the button with no tooltip.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

}  // namespace
}  // namespace consultaenf

// Builds data sets first, then controls, then connections, as each stage needs the one before.
// Nothing is opened here: both data sets stay closed until reabre gives the attendance.
TConsultaEnf::TConsultaEnf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConsultaEnf"));
    TSGBD& s = *SGBD();
    ConsultaEnf = new db::DataSet(s.Fatura, s.TransFatura, this);
    ConsultaEnf->setObjectName(QStringLiteral("ConsultaEnf"));
    ConsultaEnf->setSql(QStringList{QStringLiteral("SELECT * FROM CONSULTAENF"), QStringLiteral("WHERE COD_CPS = :COD_CPS"),
                                    QStringLiteral("ORDER BY COD_CPS, INDICE")});
    registro::comandos(ConsultaEnf, QStringLiteral("CONSULTAENF"), QStringLiteral("INDICE"),
                       {QStringLiteral("INDICE"), QStringLiteral("COD_CPS"), QStringLiteral("COD_PAC"), QStringLiteral("DATA"),
                        QStringLiteral("OBS"), QStringLiteral("USER1"), QStringLiteral("DATA1")});
    ConsultaEnf->setRefreshSql(QStringLiteral("SELECT * FROM CONSULTAENF WHERE INDICE = :INDICE"));
    // The key is drawn at the post: what the questions are linked to is the key stored.
    ConsultaEnf->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CONSULTAENF"), 1,
                                   db::DataSet::GeneratorField::Apply::OnPost};
    // Calculated from the attendance and not stored, which is why it is missing from the columns
    // given to comandos above.
    ConsultaEnf->addCalculatedField(QStringLiteral("NOMEPAC"), db::FieldType::String, 200);
    ConsultaEnf->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    ConsultaEnf->onCalcFields = [](db::Query& q) {
        const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(q.fieldByName(QStringLiteral("COD_CPS"))->value());
        q.fieldByName(QStringLiteral("NOMEPAC"))->setValue(p.achado ? p.nome : QString());
    };
    // One reading of the clock serves both fields, so DATA and DATA1 of a new consultation are
    // equal to the millisecond. COD_CPS and COD_PAC are not set here; novaConsulta fills them
    // after the append.
    ConsultaEnf->afterInsert = [](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "USER1", registro::usuario());
    };
    // A retaining commit makes the row permanent yet keeps the transaction's context, so the data
    // sets opened on it can go on being read.
    ConsultaEnf->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    ConsultaEnf->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xConsultaEnf = new db::DataSource(ConsultaEnf, this);

    ConsultaEnf2 = new db::DataSet(s.Fatura, s.TransFatura, this);
    ConsultaEnf2->setObjectName(QStringLiteral("ConsultaEnf2"));
    ConsultaEnf2->setSql(QStringList{QStringLiteral("SELECT * FROM CONSULTAENF2"), QStringLiteral("WHERE IND_CONSENF = :INDICE"),
                                     QStringLiteral("ORDER BY INDICE2")});
    // RESPOSTA is the one column given for writing: the wording of a question stays as it was
    // copied from the questionnaire.
    registro::comandos(ConsultaEnf2, QStringLiteral("CONSULTAENF2"), QStringLiteral("INDICE2"),
                       {QStringLiteral("RESPOSTA")});
    ConsultaEnf2->setRefreshSql(QStringLiteral("SELECT * FROM CONSULTAENF2 WHERE INDICE2 = :INDICE2"));
    // The :INDICE of the query above is taken from the current consultation, so moving in
    // ConsultaEnf changes the questions shown.
    ConsultaEnf2->setMasterSource(xConsultaEnf);
    // The questions are the questionnaire's: none is added nor removed in the grid.
    ConsultaEnf2->beforeInsert = [](db::DataSet&) { db::abort(); };
    ConsultaEnf2->beforeDelete = [](db::DataSet&) { db::abort(); };
    // Typing in the grid starts an edit without passing through AlterarClick, so the right has to
    // be asked here as well.
    ConsultaEnf2->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    ConsultaEnf2->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xConsultaEnf2 = new db::DataSource(ConsultaEnf2, this);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    // Makes a caption and a read-only field for the top line. Only the field's name is left in the
    // property "campo"; the data source comes later, in ligaControles, which therefore has to run
    // after these controls and MemoObs exist.
    const auto rotulo = [this, topo](const QString& texto, const char* campo, int largura) {
        topo->addWidget(new QLabel(texto, this));
        auto* e = new ui::DBEdit(this);
        e->setProperty("campo", QLatin1String(campo));
        e->setReadOnly(true);
        e->setFixedWidth(largura);
        topo->addWidget(e);
    };
    rotulo(QStringLiteral("Cód. Consulta"), "INDICE", 80);
    rotulo(QStringLiteral("Cód. Paciente"), "COD_PAC", 80);
    NomePaciente = new QLabel(this);
    NomePaciente->setObjectName(QStringLiteral("NomePaciente"));
    NomePaciente->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(NomePaciente, 1);
    rotulo(QStringLiteral("Data:"), "DATA", 150);
    SpeedButton1 = consultaenf::botao(this, "SpeedButton1", QStringLiteral("Mapa"), QStringLiteral("Busca pelo Mapa de Ocupação"));
    BotaoCodigo = consultaenf::botao(this, "BotaoCodigo", QStringLiteral("Código"), QStringLiteral("Busca pelo Codigo da Consulta"));
    SB2 = consultaenf::botao(this, "SB2", QStringLiteral("Prontuário"), QStringLiteral("Busca Prontuário"));
    topo->addWidget(SpeedButton1);
    topo->addWidget(SB2);
    topo->addWidget(BotaoCodigo);
    raiz->addLayout(topo);

    auto* historico = new QGroupBox(QStringLiteral("Histórico de Enfermagem"), this);
    auto* lh = new QVBoxLayout(historico);
    GradePerguntas = new ui::DBGrid(historico);
    GradePerguntas->setObjectName(QStringLiteral("GradePerguntas"));
    GradePerguntas->setDataSource(xConsultaEnf2);
    GradePerguntas->setEditable(true);
    GradePerguntas->setColumns({{QStringLiteral("PERGUNTA"), QStringLiteral("Pergunta"), 420},
                                {QStringLiteral("RESPOSTA"), QStringLiteral("Resposta"), 420}});
    GradePerguntas->setFieldReadOnly(QStringLiteral("PERGUNTA"), true);
    GradePerguntas->setToolTip(QStringLiteral("Escolha uma resposta padrão ou Digite uma Resposta."));
    GradePerguntas->setStyleSheet(QStringLiteral("QTableView { background-color: #B0DFE1; selection-background-color: #008080; }"));
    lh->addWidget(GradePerguntas);
    Observacoes = new QCheckBox(QStringLiteral("Observações!"), historico);
    Observacoes->setObjectName(QStringLiteral("Observacoes"));
    lh->addWidget(Observacoes);
    raiz->addWidget(historico, 3);

    GrupoObs = new QGroupBox(QStringLiteral("Observações:"), this);
    GrupoObs->setObjectName(QStringLiteral("GrupoObs"));
    auto* lo = new QVBoxLayout(GrupoObs);
    MemoObs = new ui::DBRichEdit(GrupoObs);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->setProperty("campo", QStringLiteral("OBS"));
    lo->addWidget(MemoObs);
    // Starts hidden to agree with the unticked Observacoes box; from then on the toggled handler
    // below keeps the two in step.
    GrupoObs->hide();
    raiz->addWidget(GrupoObs, 1);

    auto* barra = new QHBoxLayout;
    QPushButton* nav[] = {consultaenf::botao(this, "Primeiro", QStringLiteral("|<"), QStringLiteral("Primeiro Registro")),
                          consultaenf::botao(this, "Anterior", QStringLiteral("<"), QStringLiteral("Registro Anterior")),
                          consultaenf::botao(this, "Proximo", QStringLiteral(">"), QStringLiteral("Proximo Registro")),
                          consultaenf::botao(this, "Ultimo", QStringLiteral(">|"), QStringLiteral("Ultimo Registro"))};
    barra->addWidget(new QLabel(QStringLiteral("Movimentação"), this));
    for (QPushButton* b : nav) barra->addWidget(b);
    barra->addWidget(new QLabel(QStringLiteral("Ação"), this));
    QPushButton* incluir = consultaenf::botao(this, "Incluir", QStringLiteral("Incluir"));
    QPushButton* alterar = consultaenf::botao(this, "Alterar", QStringLiteral("Alterar"));
    QPushButton* excluir = consultaenf::botao(this, "Excluir", QStringLiteral("Excluir"));
    barra->addWidget(incluir);
    barra->addWidget(alterar);
    barra->addWidget(excluir);
    barra->addWidget(new QLabel(QStringLiteral("Confirmação"), this));
    QPushButton* confirmar = consultaenf::botao(this, "Confirmar", QStringLiteral("Confirmar"));
    QPushButton* cancelar = consultaenf::botao(this, "Cancelar", QStringLiteral("Cancelar"));
    barra->addWidget(confirmar);
    barra->addWidget(cancelar);
    barra->addWidget(new QLabel(QStringLiteral("Imprimindo..."), this));
    Imprimir3 = consultaenf::botao(this, "Imprimir3", QStringLiteral("Imprimir"), QStringLiteral("Imprimir a Consulta"));
    barra->addWidget(Imprimir3);
    barra->addStretch();
    auto* rotuloEstado = new QLabel(QStringLiteral("Navegando..."), this);
    rotuloEstado->setObjectName(QStringLiteral("Estado"));
    barra->addWidget(rotuloEstado);
    raiz->addLayout(barra);

    registro::ligaControles(this, xConsultaEnf);
    estado = new ui::RecordWindow(this, xConsultaEnf);
    estado->setStatusLabel(rotuloEstado);
    estado->setButtons(incluir, alterar, excluir, confirmar, cancelar);
    // setButtons ties the buttons to the RecordWindow's own actions. Those connections are cut so
    // that a click runs only the handlers of this class, connected below; without it Incluir would
    // also start a plain insert with no questions. The order matters: disconnecting after the
    // lines below is harmless to them, but before setButtons it would cut nothing.
    for (QPushButton* b : {incluir, alterar, excluir, confirmar, cancelar}) b->disconnect(estado);
    LigaDireitos(*estado);
    // An exception must not escape from a Qt slot, and these handlers do raise, for instance
    // through db::abort in ConfirmarClick. Each is therefore wrapped by guarded.
    const auto liga = [this](QPushButton* b, std::function<void()> f) { connect(b, &QPushButton::clicked, this, ui::guarded(std::move(f))); };
    liga(incluir, [this] { IncluirClick(); });
    liga(alterar, [this] { AlterarClick(); });
    liga(excluir, [this] { ExcluirClick(); });
    liga(confirmar, [this] { ConfirmarClick(); });
    liga(cancelar, [this] { CancelarClick(); });
    // The four moves work only while nothing is being edited, so leaving a row cannot settle a
    // half-typed header.
    liga(nav[0], [this] { if (registro::navegando(ConsultaEnf)) ConsultaEnf->first(); });
    liga(nav[1], [this] { if (registro::navegando(ConsultaEnf)) ConsultaEnf->prior(); });
    liga(nav[2], [this] { if (registro::navegando(ConsultaEnf)) ConsultaEnf->next(); });
    liga(nav[3], [this] { if (registro::navegando(ConsultaEnf)) ConsultaEnf->last(); });
    liga(SpeedButton1, [this] { SpeedButton1Click(); });
    liga(BotaoCodigo, [this] { BotaoCodigoClick(); });
    liga(SB2, [this] { SB2Click(); });
    liga(Imprimir3, [this] { Imprimir3Click(); });
    connect(Observacoes, &QCheckBox::toggled, this, [this](bool marcado) {
        GrupoObs->setVisible(marcado);
        if (marcado) MemoObs->setFocus();
    });
    // Each change of question row gives the answer column a new pick list. It runs a query, hence
    // the guard here too.
    connect(xConsultaEnf2, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { respostasDaLinha(); }); });
    connect(xConsultaEnf, &db::DataSource::recordChanged, this, [this] {
        NomePaciente->setText(registro::temLinha(ConsultaEnf) ? ConsultaEnf->fieldByName(QStringLiteral("NOMEPAC"))->asString() : QString());
    });
}

// The data sources are children, destroyed by the base class after this destructor has ended.
// Cutting the connections first keeps a late recordChanged from running the lambdas on a
// half-destroyed object.
TConsultaEnf::~TConsultaEnf()
{
    if (xConsultaEnf) xConsultaEnf->disconnect(this);
    if (xConsultaEnf2) xConsultaEnf2->disconnect(this);
}

void TConsultaEnf::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The buttons offer what the user's rights allow; each action asks again.
    estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
    estado->update();
}

// Loads the consultations of an attendance and, if consulta is given, moves to that one; otherwise
// the first by INDICE stays current. m_cps is kept because IncluirClick needs the attendance even
// when the list is empty.
void TConsultaEnf::reabre(double cps, const QVariant& consulta)
{
    m_cps = cps;
    // The questions close before their master and open after it, since their parameter comes from
    // the master's current row.
    ConsultaEnf2->close();
    ConsultaEnf->close();
    ConsultaEnf->setParam(QStringLiteral("COD_CPS"), cps);
    ConsultaEnf->open();
    ConsultaEnf2->open();
    if (consulta.isValid() && !consulta.isNull()) ConsultaEnf->locate(QStringLiteral("INDICE"), {consulta});
    estado->update();
}

// An attendance with two consultations opens on the one of lower INDICE; one with none gets a new
// consultation at once, which demands the right INCLUIR. A number of zero or less means that
// nothing was chosen.
void TConsultaEnf::abreAtendimento(double cps, double pac)
{
    if (cps <= 0) return;
    reabre(cps);
    if (ConsultaEnf->isEmpty()) novaConsulta(cps, pac);
}

// Posts the header, copies the questions under its key and reopens the attendance on the new row.
// On failure the unit is undone, the insert cancelled and the exception passed on to the caller.
void TConsultaEnf::novaConsulta(double cps, double pac)
{
    // Asked before beginUnit, so a refusal leaves no unit open.
    ExigeDireito(this, "INCLUIR");
    db::Transaction* t = SGBD()->TransFatura;
    // The consultation and its questions are stored together, or neither.
    t->beginUnit();
    bool guardou = false;
    QVariant chave;
    try {
        ConsultaEnf->append();
        regra::poe(ConsultaEnf, "COD_CPS", cps);
        regra::poe(ConsultaEnf, "COD_PAC", pac);
        ConsultaEnf->post();
        // The key is drawn only at the post, so it can't be read sooner. The key reported by the
        // insert is preferred, with the field as the fallback.
        chave = ConsultaEnf->insertedKey().isEmpty() ? ConsultaEnf->fieldByName(QStringLiteral("INDICE"))->value()
                                                     : ConsultaEnf->insertedKey().first();
        CarregaPerguntasConsulta(chave);
        // Set before endUnit(true): should that call itself raise, the handler below does not end
        // the unit a second time.
        guardou = true;
        t->endUnit(true);
    } catch (...) {
        if (!guardou) t->endUnit(false);
        // A post that failed leaves the data set in insert state; without the cancel, the window
        // would stay on a row that was not stored.
        if (ConsultaEnf->state() == db::State::Insert) ConsultaEnf->cancel();
        throw;
    }
    // The questions were inserted by a separate query, so ConsultaEnf2 knows nothing of them until
    // it is reopened.
    reabre(cps, chave);
}

// Copies in a single statement one row per ENQUETE question of this publico and of the nursing
// sector: twelve matching questions give twelve rows. The title is copied as text, so a later
// change of the questionnaire leaves stored consultations alone. If no question matches, nothing
// is inserted and no error is raised, and the consultation stands without questions. It opens no
// unit of its own and relies on the one in novaConsulta.
void TConsultaEnf::CarregaPerguntasConsulta(const QVariant& consulta)
{
    db::Query grava(SGBD()->Fatura, SGBD()->TransFatura);
    grava.setSql(QStringLiteral("INSERT INTO CONSULTAENF2 (IND_CONSENF, PERGUNTA, OBSERV) "
                                "SELECT :CONSULTA, TITULO, ' ' FROM ENQUETE "
                                "WHERE UPPER(PUBLICO) = UPPER(:PUBLICO) AND UPPER(SETOR) = 'ENFERMAGEM' ORDER BY ORDEM, INDICE"));
    grava.setParam(QStringLiteral("CONSULTA"), consulta);
    grava.setParam(QStringLiteral("PUBLICO"), publico);
    grava.execSQL();
}

// Blank levels are skipped, so NIVEL1 "Sim", NIVEL2 empty and NIVEL3 "Não" give a list of two. The
// list is cleared for each row read, so a last row with every level blank yields an empty list
// even if an earlier one had answers.
QStringList TConsultaEnf::CarregaRespostasPadrao(const QString& pergunta)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT NIVEL1, NIVEL2, NIVEL3, NIVEL4, NIVEL5, NIVEL6, NIVEL7, NIVEL8, NIVEL9, NIVEL10 FROM ENQUETE "
                            "WHERE UPPER(PUBLICO) = 'CONSULTA ENFERMAGEM' AND UPPER(SETOR) = 'ENFERMAGEM' AND UPPER(TITULO) = :TITULO "
                            "ORDER BY ORDEM"));
    q.setParam(QStringLiteral("TITULO"), pergunta);
    q.open();
    QStringList respostas;
    // The last questionnaire row of that title gives the list.
    for (; !q.eof(); q.next()) {
        respostas.clear();
        for (int i = 0; i < 10; ++i) {
            const QString r = q.field(i)->asString().trimmed();
            if (!r.isEmpty()) respostas << r;
        }
    }
    return respostas;
}

// The editor belongs to the whole RESPOSTA column, so it must be replaced whenever the question
// changes, or the list of the former question would still be offered.
void TConsultaEnf::respostasDaLinha()
{
    if (!registro::temLinha(ConsultaEnf2)) return;
    ui::GridEditor editor;
    editor.pickList = CarregaRespostasPadrao(ConsultaEnf2->fieldByName(QStringLiteral("PERGUNTA"))->asString());
    // Lets the user type an answer outside the list, which is also what makes a question with an
    // empty list answerable.
    editor.typed = true;
    GradePerguntas->setFieldEditor(QStringLiteral("RESPOSTA"), editor);
}

void TConsultaEnf::SpeedButton1Click()
{
    double cps = 0, pac = 0;
    if (escolheNoMapa) {
        cps = escolheNoMapa(pac);
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Zeroed before the dialog runs, so that closing it without a choice reads as no
        // attendance and ends at the test below.
        mapa->Codigocps = 0;
        mapa->exec();
        cps = mapa->Codigocps;
        pac = mapa->Pac;
    }
    if (cps <= 0) return;
    abreAtendimento(cps, pac);
    // Unlike SB2Click, the path through the map ends on the last question, with the focus in the
    // grid.
    if (registro::temLinha(ConsultaEnf2)) ConsultaEnf2->last();
    GradePerguntas->setFocus();
}

// Finds the attendance of the consultation typed, then loads all consultations of that attendance
// and moves to the one asked for. " 42 " is read as 42; blank text, letters, 0 and negative
// numbers end quietly, and only a valid number with no row brings the warning.
void TConsultaEnf::BotaoCodigoClick()
{
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto) return;
    bool ok = false;
    const qint64 codigo = texto->trimmed().toLongLong(&ok);
    if (!ok || codigo <= 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT COD_CPS FROM CONSULTAENF WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), codigo);
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        return;
    }
    reabre(q.field(0)->asFloat(), codigo);
}

// The picker returns only the attendance, so the patient's code is looked up here; if the lookup
// fails, the consultations shown stay as they are.
void TConsultaEnf::SB2Click()
{
    const qint64 cps = escolheAtendimento ? escolheAtendimento() : registro::escolheAtendimento();
    if (cps <= 0) return;
    const registro::PacienteAtendimento p = registro::pacienteDoAtendimento(cps);
    if (!p.achado) return;
    abreAtendimento(double(cps), double(p.codigoPac));
}

// The document is asked for by attendance, not by the consultation on screen. The report object is
// made at the first print and reused, and a document without pages gives a message instead of an
// empty preview.
void TConsultaEnf::Imprimir3Click()
{
    if (!registro::temLinha(ConsultaEnf)) return;
    if (!RelConsultaEnf) RelConsultaEnf = new TRelConsultaEnf(this);
    const report::Document doc = RelConsultaEnf->Documento(ConsultaEnf->fieldByName(QStringLiteral("COD_CPS"))->asFloat());
    if (doc.pageCount() == 0) {
        ui::information(QStringLiteral("Nenhuma consulta respondida para imprimir."));
        return;
    }
    registro::mostraImpressao(doc, false);
}

void TConsultaEnf::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!ConsultaEnf->active() || registro::editando(ConsultaEnf)) return;
    // A consultation of the attendance shown, with its questions.
    if (m_cps <= 0) {
        ui::warning(QStringLiteral("Paciente não informado.\rSelecione um paciente!"));
        return;
    }
    const double pac = registro::temLinha(ConsultaEnf) ? ConsultaEnf->fieldByName(QStringLiteral("COD_PAC"))->asFloat() : 0;
    novaConsulta(m_cps, pac);
}

// Opens the header for editing, which covers the observations. The answers don't need it, as the
// grid starts its own edit.
void TConsultaEnf::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (registro::temLinha(ConsultaEnf) && registro::navegando(ConsultaEnf)) ConsultaEnf->edit();
}

void TConsultaEnf::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!registro::temLinha(ConsultaEnf) || !registro::navegando(ConsultaEnf)) return;
    if (!ui::confirm(QStringLiteral("Gostaria realmente de excluir o registro?"))) return;
    ConsultaEnf->remove();
    // The current consultation is now another one, or none; reopening rereads the questions for
    // it.
    ConsultaEnf2->close();
    ConsultaEnf2->open();
}

void TConsultaEnf::ConfirmarClick()
{
    if (!registro::editando(ConsultaEnf)) return;
    ExigeDireitoDeGravar(this, *ConsultaEnf);
    // False means that what was typed could not be taken into the record. The abort leaves the
    // method before the post, so the header stays in edit with nothing stored.
    if (!registro::gravaDigitacao(this, xConsultaEnf)) db::abort();
    ConsultaEnf->post();
}

void TConsultaEnf::CancelarClick()
{
    if (registro::editando(ConsultaEnf)) ConsultaEnf->cancel();
}

// The window around the frame. Its publico selects the questions that CarregaPerguntasConsulta
// copies, so it has to be set before a consultation can be created; the same text is fixed in the
// query of the standard answers.
TConsultaEnfermagem::TConsultaEnfermagem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConsultaEnfermagem"));
    setWindowTitle(QStringLiteral("Consulta Enfermagem"));
    auto* l = new QVBoxLayout(this);
    Frame = new TConsultaEnf(this);
    Frame->publico = QStringLiteral("CONSULTA ENFERMAGEM");
    l->addWidget(Frame);
}
