/*
 * Shows and edits one pre-anaesthetic evaluation at a time on top of a base record window, which
 * it serves through campoInicial, estadoMudou and imprime. The constructor builds the dataset with
 * its hooks, then the image page and the signals, and calls montaRegistro last. A patient code,
 * typed or picked through SpeedButton1Click, changes CODIGOPAC, whose hook fetches the name to
 * show; beforePost looks the code up again and refuses one that names no patient. The image page
 * follows the key of the current record and stays closed while a new evaluation is still unsaved.
 */
#include "surgery/ConsultaAnestesista.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/xRelDocumentosPaciente.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/U_SGBD.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "ui_ConsultaAnestesista.h"

namespace {

// What the window writes of an evaluation; the columns whose meaning is not
// settled (USER_CRIADOR, DIABETICO, QUANDO, DESDE, OUTDOENCA1, OUTDOENCAS,
// BPM) and the attendance the record links are left as they are.
const char* const kAvaliaColunas[] = {
    "INDICE", "CODIGOPAC", "DATA", "PESO", "ALTURA", "PA", "MMHG", "FC", "PROCPROPOSTO", "ANGINA", "CORONARIOPATIA",
    "HIPERTEARTERIAL", "ICC", "INFARTO", "INFARTO_QUANDO", "ARRETIMIA", "ARRETIMIA2", "DPOC", "TUBERCULOSE", "TOSSE",
    "ENFISEMA", "BRONQCRONICA", "BRONQUIECTASIA", "APNEIASONO", "IVAS", "ASMA", "REFLUXO", "ULCPEPTICA", "VOMITOS",
    "DIARREIAS", "HEPATITE", "TIPO", "HA", "CIRROSE", "HERNIAHIATO", "GASTRITE", "CONVULSOES", "CEFALEIAS",
    "PARALISIAS", "DNEUROLOGICAS", "DNEUROLOGICAS2", "DRENAIS", "DRENAIS2", "INSURENAL", "DIALISE", "TRANSFUSAO",
    "PLAQUETOPATIA", "ANEMIA", "COAGULOPATIA", "DOR_LOMBAR", "MUSCULODISTROFIA", "ARTRITE", "DIABETES",
    "DIABETES_DESDE", "DOENTIREOIDE", "DOENTIREOIDE2", "QUIMIOTERAPIA", "RADIOTERAPIA", "HIV", "TABAGISMO",
    "CIGARROSDIA", "DROGILICITAS", "DROGILICITAS2", "ALCOOLISMO", "CIRUGANT", "ANESTANT", "COMPLICACOES", "PROFISSAO",
    "ALERGIAS", "SEDENTARISMO", "EMBOLIA", "TROMBOSE", "MMII", "PANCREATITE", "COLITE", "AZIA", "MEGESOFAGO",
    "MIASTENIA", "FALCEMIA", "HEMOFLIA", "COMA", "LABIRINTITE", "ESQUITOSSOMOSE", "VARESOFAGICAS", "OTITE",
    "DEFAUDITIVO", "SINUSITE", "RENITE", "DEFVISUAL", "CHAGAS", "HEMATEMESES", "INSHEPATICA", "GLAUCOMA", "LUPUS",
    "OSTEOPOROSE", "ARTRALGIAS", "FEBREREUMA", "ESPONDILOARTROSE", "LIMMOVPESCOCO", "MACROGLOSSIA", "TONTURAS",
    "PRODENT", "GRAVIDEZ", "SEMANAS", "DUROLOGICAS", "DUROLOGICAS2", "DOENBILIARES", "DOENBILIARES2", "PERCONSIENCIA",
    "PERCONSCIENCIA2", "DPSIQUIATRICAS", "DPSIQUIATRICAS2", "PARESTESIAS", "PARESTESIAS2", "PARESIAS", "PARESIAS2",
    "DGINECOLOGICAS", "DGINECOLOGICAS2", "HERDISCO", "HERDISCO2", "DOENVULVARES", "DOENVULVARES2", "MEDICAMENTOS",
    "MEDICAMENTOS1", "CARDIOPATIAS", "DIABETES2", "HIPERARTERIAL", "HIPERMALIGNA", "ANTOBST", "OUTDOENCA2",
    "EXLABORATORIO", "CABPESCOCO", "APRESP", "APCIRCU", "OUTDADOS", "MALLAMPATI", "USER1", "DATASINC1", "USER2",
    "DATASINC2", "ASA",
};

// The user stamps are stored as numbers; a user code that is not numeric becomes 0.
int consultaAnestUsuario() { return registro::usuario().toInt(); }

}  // namespace

TConsultaAnestesista::TConsultaAnestesista(QWidget* parent)
    : TJanelaRegistro({QStringLiteral("AVALIA_ANEST"), QStringLiteral("A"), QStringLiteral("INDICE"), QStringLiteral("Consulta Anestesista"), 3,
                       QStringLiteral("Registro não Encontrado!"), QStringLiteral("SpeedButton2"),
                       // Only evaluations of registered patients are shown (the select's inner join).
                       QStringLiteral("EXISTS (SELECT 1 FROM PACIENTE PF WHERE PF.CODIGOPAC = AVALIA_ANEST.CODIGOPAC)")},
                      parent),
      m_ui(std::make_unique<Ui::TConsultaAnestesista>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaAnestesista"));
    TSGBD& s = *SGBD();
    // The select below ends in WHERE (1=0), so opened as it stands it brings the columns and no
    // row.
    Registro = new db::DataSet(s.Fatura, s.TransFatura, this);
    Registro->setObjectName(QStringLiteral("AVALIA_ANEST"));
    // An evaluation is shown with its patient only: one whose patient is not
    // registered cannot be saved here (below), so none is lost from view.
    Registro->setSql(QStringList{QStringLiteral("SELECT A.*, P.A_NOME"), QStringLiteral("FROM AVALIA_ANEST A"),
                                 QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC)"), QStringLiteral("WHERE (1=0)")});
    QStringList colunas;
    for (const char* c : kAvaliaColunas) colunas << QLatin1String(c);
    // The select reads the whole table plus A_NOME, but the write statements get this list alone.
    // A column added to the form must be added to the list too, or what is typed in it is not
    // stored.
    registro::comandos(Registro, QStringLiteral("AVALIA_ANEST"), QStringLiteral("INDICE"), colunas);
    // A left join here, unlike the select above: the reread of a single row still finds the
    // evaluation when its patient has no row.
    Registro->setRefreshSql(QStringLiteral("SELECT A.*, P.A_NOME FROM AVALIA_ANEST A LEFT JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC) "
                                           "WHERE A.INDICE = :INDICE"));
    Registro->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AVALIA_ANEST"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* paciente = Registro->addField(QStringLiteral("CODIGOPAC"));
    paciente->required = true;
    paciente->displayLabel = QStringLiteral("Paciente");
    // Runs for a code typed in the form and for one put there by SpeedButton1Click, so both ways
    // show the name through the same path.
    paciente->onChange = [this](db::Field&) { mostraNome(); };
    Registro->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Registro->onNewRecord = [](db::DataSet& ds) {
        // The number shown while typing is a preview; the insert draws the key.
        regra::poe(&ds, "INDICE", static_cast<qint64>(ProximoCodigo(QStringLiteral("GEN_AVALIA_ANEST"))));
        const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
        regra::poe(&ds, "DATA", hoje);
        regra::poe(&ds, "USER1", consultaAnestUsuario());
        regra::poe(&ds, "DATASINC1", hoje);
    };
    // The first pair of stamps is filled if it is still empty, otherwise the second. A record
    // without USER1 therefore takes the first person who edits it as USER1, and the next edit goes
    // to USER2; the two dates follow the same rule, tested on their own.
    Registro->afterEdit = [](db::DataSet& ds) {
        const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
        if (ds.fieldByName(QStringLiteral("USER1"))->isNull()) regra::poe(&ds, "USER1", consultaAnestUsuario());
        else regra::poe(&ds, "USER2", consultaAnestUsuario());
        if (ds.fieldByName(QStringLiteral("DATASINC1"))->isNull()) regra::poe(&ds, "DATASINC1", hoje);
        else regra::poe(&ds, "DATASINC2", hoje);
    };
    Registro->beforePost = [](db::DataSet& ds) {
        // A code that names no patient would leave an evaluation the window never finds again.
        const db::Field* f = ds.fieldByName(QStringLiteral("CODIGOPAC"));
        // An empty code passes this test, since the field is already declared required; the lookup
        // is for codes that were filled in.
        if (!f->isNull() && !pacienteExiste(f->value()))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Paciente não encontrado! Informe um paciente cadastrado."));
    };
    xRegistro = new db::DataSource(Registro, this);
    registro::ligaControles(m_ui->PageControl1, xRegistro);
    m_ui->w_INDICE->setReadOnly(true);
    // The name is not typed: it comes with the record or from mostraNome, so the control takes
    // neither text nor focus.
    m_ui->w_NomePaciente->setReadOnly(true);
    m_ui->w_NomePaciente->setFocusPolicy(Qt::NoFocus);

    // Created before the signals below are connected, because abreImagens uses it without testing
    // for null.
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    ui::scrollTabPages(m_ui->PageControl1);
    ui::scrollTabPages(m_ui->PageControl2);

    connect(m_ui->SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { abreImagens(); }));
    // Moving to another record while the image page is open must bring that record's pictures; on
    // the other pages abreImagens returns at once.
    connect(xRegistro, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { abreImagens(); }); });
    m_ui->Edpac->installEventFilter(this);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabAvaliacao);
    m_ui->PageControl2->setCurrentWidget(m_ui->TabSistemas);
    // Comes last: the dataset, its source and the form's controls all exist by now, and both tab
    // controls stand on their first working page.
    montaRegistro();
}

TConsultaAnestesista::~TConsultaAnestesista()
{
    // The data source is a child object, destroyed after m_ui has gone with the members. A
    // recordChanged sent in between would run abreImagens on deleted controls, so the link is cut
    // first.
    if (xRegistro) xRegistro->disconnect(this);
}

// Evaluation 57 gives "avalia57". Pictures are filed under this text, so changing the prefix would
// part the stored ones from their evaluations.
QString TConsultaAnestesista::tipoImagens(qint64 indice) { return QStringLiteral("avalia") + QString::number(indice); }

// The code may come as a number or as text: " 120 " is looked up as 120, while null, empty or
// "12a" fail the conversion and give false without a query.
bool TConsultaAnestesista::pacienteExiste(const QVariant& codigo)
{
    bool ok = false;
    const qint64 c = codigo.toString().trimmed().toLongLong(&ok);
    if (!ok) return false;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT 1 FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), c);
    q.open();
    return !q.isEmpty();
}

QWidget* TConsultaAnestesista::campoInicial() const { return m_ui->Edpac; }

// F1 in eventFilter tests this button's enabled state, so what is set here governs the key as
// well.
void TConsultaAnestesista::estadoMudou()
{
    // The patient list only while an evaluation is being written.
    m_ui->SpeedButton1->setEnabled(registro::editando(Registro));
}

bool TConsultaAnestesista::eventFilter(QObject* o, QEvent* e)
{
    // F1 in the patient field does what the button does. The key is consumed even when the button
    // is disabled, so the base window does not see it there.
    if (o == m_ui->Edpac && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (m_ui->SpeedButton1->isEnabled()) ui::runGuarded([this] { SpeedButton1Click(); });
        return true;
    }
    return TJanelaRegistro::eventFilter(o, e);
}

void TConsultaAnestesista::mostraNome()
{
    // The name of the patient typed or picked; a code of no patient leaves it as it was.
    const db::Field* f = Registro->findField(QStringLiteral("CODIGOPAC"));
    // Setting A_NOME needs a record in edit or insert; a code that changes because another record
    // was loaded is left alone, as the name came with its row.
    if (!f || f->isNull() || !registro::editando(Registro)) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    bool ok = false;
    const qint64 c = f->asString().trimmed().toLongLong(&ok);
    if (!ok) return;
    q.setParam(QStringLiteral("CODIGOPAC"), c);
    q.open();
    if (!q.isEmpty()) regra::poe(Registro, "A_NOME", q.field(0)->asString().trimmed());
}

// Puts the chosen code in CODIGOPAC and leaves the name to the field's onChange. When
// escolhePaciente is set it replaces the list window altogether.
void TConsultaAnestesista::SpeedButton1Click()
{
    if (!registro::editando(Registro)) return;
    int codigo = 0;
    if (escolhePaciente) {
        codigo = escolhePaciente();
    } else if (TConsultaListaPac* lista = ConsultaListaPac()) {
        lista->BitBtn4->setVisible(false);
        lista->IncluirSomenteNome = false;
        lista->TeclaInicial.clear();
        // A result of 1 means a patient was chosen; otherwise the code stays 0 and the field is
        // not touched.
        if (lista->ShowPaciente() == 1) codigo = static_cast<int>(lista->CodigoPacNo());
    }
    // The state is tested again because the record may have left editing while the list was open.
    if (codigo > 0 && registro::editando(Registro)) regra::poe(Registro, "CODIGOPAC", codigo);
}

void TConsultaAnestesista::abreImagens()
{
    if (m_ui->PageControl1->currentWidget() != m_ui->TabImagens) return;
    // An unsaved evaluation shows a preview number, and the insert may draw another; pictures
    // filed under the preview could end up with a different evaluation. Going back to the first
    // page fires currentChanged again, and that nested call stops at the test above.
    if (Registro->active() && Registro->state() == db::State::Insert) {
        ui::information(QStringLiteral("É necessário primeiro Gravar o registro para acessar as imagens"));
        m_ui->PageControl1->setCurrentWidget(m_ui->TabAvaliacao);
        return;
    }
    const qint64 indice = chaveAtual();
    BancoImagens1->AbreImagens(indice > 0 ? tipoImagens(indice) : QString());
}

// The report object is made at the first print, owned by the window and loaded again for each
// later one. Without a stored key there is nothing to print.
void TConsultaAnestesista::imprime()
{
    const qint64 indice = chaveAtual();
    if (indice <= 0) return;
    if (!m_relatorio) m_relatorio = new TRel_AvaliacaoPreAnestesica(this);
    m_relatorio->Abre(static_cast<int>(indice));
    registro::mostraImpressao(m_relatorio->QuickRep().layout(), false);
}
