/*
 * Runs the window in which each profession writes and reads its entries for one inpatient
 * attendance. The number in w_Paciente goes through BuscaPaciente, which fills the header;
 * PageControl1Change then finds the row of kCadEnfProfissoes for the page in view, puts its filter
 * into the single Evolucao dataset and opens it. The lists and editors of the evolution pages are
 * bound to that one dataset, so a pending row has to be saved or cancelled before the page, the
 * filter or the attendance changes. The buttons only start an action: the rules sit in the
 * dataset's hooks, and gravaEvolucao stores the entry together with the professional's visit. The
 * component pages share Transacao and ask for the attendance number through callbacks.
 */
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "inpatient_record/CobrancaVisita.h"
#include "inpatient_record/DiagnosticoEnfermagem.h"
#include "inpatient_record/EscalasProntuario.h"
#include "inpatient_record/FerramentasEvolucao.h"
#include "inpatient_record/ImpressaoEvolucao.h"
#include "inpatient_record/HistoricoEnfermagem.h"
#include "inpatient_record/ListasEvolucao.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "inpatient_record/PassagemPlantao.h"
#include "inpatient_record/PaginaCurativo.h"
#include "inpatient_record/ControleDispositivos.h"
#include "inpatient_record/PaginaMedicos.h"
#include "inpatient_record/ResultadosExames.h"
#include "inpatient_record/PaginaControles.h"
#include "inpatient_record/PaginaEventos.h"
#include "inpatient_record/PaginaFisio.h"
#include "inpatient_record/PaginaNutricao.h"
#include "inpatient_record/PaginaPrescricoes.h"

#include <QtCore/QByteArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <exception>
#include <optional>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ConsultaFrases2.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient_record/RegrasEvolucao.h"
#include "patients/ConsultaAPac.h"
#include "patients/xPacDados.h"
#include "physician_record/ListaProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ButtonGlyph.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Enfermagem.h"

namespace {

// The evolution's columns the window writes (HASH is never written: a save
// keeps the signature value as stored).
const char* const kCadEnfColunas[] = {
    "EVOLUCAO", "CODIGOCPS", "TIPO", "TIPOMED", "DATAHORA", "CONTEUDO", "IMPRESSO", "OBSERVACAO", "DATA1", "DATA2", "USER1", "USER2",
    "TEMPERATURA", "FR", "FC", "PAS", "PAD", "PAM", "PIC", "SO2", "GLICEMIA", "DOR", "VO", "IV", "MED", "SANGUE", "DIURESE", "GI",
    "HEMODIALISE", "DRENOTORAXD", "DRENOTORAXE", "DRENOBLAKED", "DRENOBLAKEE", "DRENOPENROSED", "DRENOPENROSEE", "DRENOTUBULARD",
    "DRENOTUBULARE", "DRENOPORTOVACD", "DRENOPORTOVACE", "DVE", "VAC", "SONOLENCIA", "CONFUSAOMENTAL", "AGITACAO", "COMA", "DISPNEIA",
    "NECESSITAO2", "DEJECAO", "CONCIENCIA", "SEPSE", "VERSAO", "IP", "VERSAO1", "IP1"};

// The accepted range of the vital-sign columns (a lower bound of 0 where only an upper one is known).
const struct {
    // Also the name of the dataset field that criaEvolucao attaches the check to.
    const char* campo;
    // Both ends are accepted: a temperature of 43 passes and 43.5 is refused. A null value is not
    // checked.
    double minimo, maximo;
} kCadEnfFaixas[] = {{"TEMPERATURA", 1, 43}, {"FR", 0, 200},   {"FC", 0, 500},     {"PAS", 0, 300},  {"PAD", 0, 200},
                     {"PIC", 0, 100},         {"SO2", 0, 100},  {"GLICEMIA", 0, 1000}, {"DOR", 0, 10}, {"VO", 0, 3000},
                     {"IV", 0, 3000},         {"SANGUE", 0, 3000}};

// The evolution list's filters (line 3 of its select).
const QString kCadEnfF0 = QStringLiteral("WHERE E.CODIGOCPS=:CODIGOCPS AND E.DATAHORA>=C.A_DATAFAT AND E.TIPO=:TIPO");
// Built from kCadEnfF0, so it has to stay below it: the objects of one source file are initialised
// in the order they are written. The TIPOMED test keeps the rows of TabSheet19 and TabSheet20 out
// of the list of TabSheet4, since the three pages share TIPO '2'.
const QString kCadEnfF1 = kCadEnfF0 + QStringLiteral(" AND ((TIPOMED IS NULL) OR (TIPOMED='0'))");
// Nursing annotations and the rows of the control sheet share TIPO '7'; only the fixed text that
// EvolucaoAfterInsert gives to the latter tells them apart. Changing that text in one place alone
// would mix the two lists.
const QString kCadEnfFNSV = kCadEnfF0 + QStringLiteral(" AND CONTEUDO<>'SINAIS VITAIS' ");
// The counterpart of kCadEnfFNSV: the rows that the annotation list leaves out.
const QString kCadEnfFSV = kCadEnfF0 + QStringLiteral(" AND CONTEUDO='SINAIS VITAIS' ");
// EvolucaoAfterInsert stores the position of the current tab of PageControl4 in TIPOMED, so the
// '1' here and the '2' below hold only while those tabs keep their positions.
const QString kCadEnfFT1 = kCadEnfF0 + QStringLiteral(" AND TIPOMED='1'");
const QString kCadEnfFT2 = kCadEnfF0 + QStringLiteral(" AND TIPOMED='2'");

// The profession of each page: its TIPO, its filter, the program whose
// rights let a user write it and the panel a user without them does not see.
struct CadEnfProfissao {
    // Compared exactly, case included, with the object name of the page in PageControl1.
    const char* pagina;
    const char* subpagina;   // null: any
    // Bound to :TIPO when the list is read and written to TIPO on insert, which is why an entry
    // shows up again on the page it was written from.
    const char* tipo;
    // Points at one of the filter constants above, so a change to a constant reaches every row
    // that uses it.
    const QString* filtro;
    // Read with fromUtf8, because some of the names carry accents.
    const char* programa;
    const char* painel;      // null: the page stays, only the panel of record buttons is disabled
};
// The first matching row wins, so a row with a sub-page must come before the row of the same page
// with null. On TabEnfermagem, TabAnotacaoEnf stops at the second row and gets '7', while
// TabEvolucaoEnf matches neither named row and falls through to '1'. With the null row first, the
// others would not be reached.
const CadEnfProfissao kCadEnfProfissoes[] = {
    {"TabEnfermagem", "TabEvolucaoRN", "N", &kCadEnfF0, "Evolucao de Enfermagem", "Panel1"},
    {"TabEnfermagem", "TabAnotacaoEnf", "7", &kCadEnfFNSV, "Evolucao de Enfermagem", "Panel1"},
    // The bedside control sheet: its rows are nursing entries.
    {"Controle", nullptr, "7", &kCadEnfFSV, "Evolucao de Enfermagem", nullptr},
    {"TabEnfermagem", nullptr, "1", &kCadEnfF1, "Evolucao de Enfermagem", "Panel1"},
    {"TabMedica", "TabEvoMedRN", "M", &kCadEnfF0, "Evolucao Medica", "Panel2"},
    {"TabMedica", "TabSheet19", "2", &kCadEnfFT1, "Evolucao Medica", "Panel2"},
    {"TabMedica", "TabSheet20", "2", &kCadEnfFT2, "Evolucao Medica", "Panel2"},
    {"TabMedica", nullptr, "2", &kCadEnfF1, "Evolucao Medica", "Panel2"},
    {"TabFarmacia", nullptr, "9", &kCadEnfF1, "Evolucao da Farmácia", nullptr},
    {"TabOdontologia", nullptr, "O", &kCadEnfF1, "Evolucao da Odontologia", nullptr},
    {"TabNutricao", nullptr, "3", &kCadEnfF1, "Evolucao de Nutricao", "Panel3"},
    {"TabFisio", nullptr, "4", &kCadEnfF1, "Evolucao de Fisioterapia", "Panel4"},
    {"TabSSocial", nullptr, "5", &kCadEnfF1, "Evolucao do Servico Social", "Panel10"},
    {"TabTO", nullptr, "T", &kCadEnfF1, "Evolucao da Terapia Ocupacional", nullptr},
    {"TabPsicologia", nullptr, "6", &kCadEnfF1, "Evolucao do Servico Psicologia", "Panel15"},
    {"TabFonoaudiologia", nullptr, "8", &kCadEnfF1, "Evolucao do Servico de Fonoaudiologia", nullptr},
};

// The profession pages shown by a company parameter and a right (as the window is created).
const struct {
    const char* pagina;
    // Only the value "N" hides the page; with another value, or none, the right decides.
    const char* parametro;
    // Asked for by regrasDeDireito with the right "P"; without it the page stays hidden even if
    // the parameter shows it.
    const char* programa;
} kCadEnfPaginasCriacao[] = {
    {"TabNutricao", "ExibeTabNutricao", "Evolucao de Nutricao"},
    {"TabFisio", "ExibeTabFisio", "Evolucao de Fisioterapia"},
    {"TabSSocial", "ExibeTabServicoSocial", "Evolucao do Servico Social"},
    {"TabTO", "ExibeTabTO", "Evolucao da Tarapia Ocupacional"},
    {"TabPsicologia", "ExibeTabPsicologia", "Evolucao do Servico psicologia"},
    {"TabFonoaudiologia", "ExibeTabFonoaudiologia", "Evolucao do Servico de Fonoaudiologia"},
    {"TabOdontologia", "ExibeTabOdontologia", "Evolucao da Odontologia"},
    {"TabFarmacia", "ExibeTabFarmacia", "Evolucao da Farmácia"},
};

// The list and editor of each evolution page.
const struct {
    // Here a sub-page stands under its own name, without its parent: editorDaPagina and
    // listaDaPagina first step down to the current sub-page and then look it up.
    const char* pagina;
    // The name of a ui::DBGrid. ligaControles uses the result of the lookup unchecked, so the name
    // has to match a control that exists by then.
    const char* lista;
    // The name of the ui::DBRichEdit that edits CONTEUDO on that page.
    const char* editor;
} kCadEnfControles[] = {
    {"TabEvolucaoEnf", "DBAltGrid1", "TextoEvolucaoEnf"}, {"TabAnotacaoEnf", "DBGridAnotacao", "TextoAnotacaoEnf"},
    {"TabEvolucaoRN", "DBGrid12", "w_TextoRN"},          {"TabSheet4", "DBAltGrid2", "w_Texto2"},
    {"TabSheet19", "DBGridDiarista", "w_TextoPlantonista"}, {"TabSheet20", "DBGridEspecialista", "w_TextoEspecialista"},
    {"TabEvoMedRN", "DBGridRNMed", "TextoRNMed"},        {"TabNutricao", "DBAltGrid3", "w_TextoNutricao"},
    {"TabFisio", "DBAltGrid4", "w_TextoFisioterapia"},   {"TabSSocial", "DBAltGrid5", "w_TextoSSocial"},
    {"TabPsicologia", "DbAltGrid6", "w_TextoPsicologia"}, {"TabFonoaudiologia", "DBGrid4", "w_TextoFonoaudiologia"},
    {"TabFarmacia", "DBGridFarmacia", "w_TextoFarmacia"}, {"TabOdontologia", "DBGridOdonto", "w_TextoOdonto"},
    {"TabTO", "DBGridTO", "w_TextoTO"},
};

// A null widget matches no name, so callers may pass the current widget of a tab bar without
// testing it.
bool cadEnfNome(const QWidget* w, const char* nome) { return w && w->objectName() == QLatin1String(nome); }

// Keeps "not measured" apart from zero: a missing column or a null gives no value, which the score
// and sepsis rules receive as such.
std::optional<double> cadEnfNumero(db::Query* q, const char* campo)
{
    const db::Field* f = q->findField(QLatin1String(campo));
    if (!f || f->isNull()) return std::nullopt;
    return f->asFloat();
}

// Two texts compared in a time that does not depend on where they differ.
bool cadEnfIguais(const QByteArray& a, const QByteArray& b)
{
    // A difference in length is marked before the loop and cannot be lost, since the loop only
    // adds bits. For "12" and "123" the value starts at 1 and the answer is false whatever the
    // bytes are.
    unsigned char diferenca = a.size() == b.size() ? 0 : 1;
    // The loop covers the longer text and reads the shorter one as zeros past its end, so no index
    // leaves either array. The time depends on the longer length alone.
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // XOR gives zero only for equal bytes and OR keeps any difference already found. Leaving
        // the loop at the first difference would make the time depend on its position.
        diferenca |= static_cast<unsigned char>(x ^ y);
    }
    return diferenca == 0;
}

void cadEnfApaga(QString& texto)
{
    // Overwritten before it is released, because clear alone would leave the characters in the
    // freed memory. With Qt's implicit sharing, fill writes to this string's own buffer, so
    // another copy of the text would keep it.
    texto.fill(QLatin1Char('\0'));
    texto.clear();
}

}  // namespace

// What leAtendimento reads of one attendance for the rules. It is read again for each check
// instead of being kept, so a discharge or an AIH recorded meanwhile counts at once.
struct TCad_Enfermagem::Atendimento {
    // False for a blank number and for a number with no row. The other members then keep their
    // defaults, so the dates are invalid and the texts empty.
    bool achado = false;
    // The value 3 turns on the warning about authorised days, and 7, together with fromConvenio
    // 10, the AIH rule for new entries.
    int codigoPla = 0;
    int fromConvenio = 0;
    QDateTime inicio;   // A_DATAFAT
    QString hora;       // A_HORA as "hh:mm"
    QDateTime saida;    // DATASAIDA (invalid: not discharged)
    // Only its being blank matters here: see EvolucaoBeforeInsert.
    QString aih;
    // Added to the days of PRORROGACAO in avisaDiasAutorizados to give the days covered.
    int diaria = 0;
};

// The steps depend on their order. criaEvolucao makes the transaction, the dataset and the data
// source; criaOutrasPaginas hands the transaction to its components; ligaControles then binds the
// controls by name. The appearance, the parameters and the rights work on controls that exist by
// then.
TCad_Enfermagem::TCad_Enfermagem(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Enfermagem>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Enfermagem"));
    setWindowTitle(QStringLiteral("Evolução de Enfermagem"));
    // At most eight digits, so the number typed fits in a 32-bit int as well, which
    // BtAnotacao1Click relies on. The empty text is acceptable too. A text set from code does not
    // pass through the validator.
    m_ui->w_Paciente->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), m_ui->w_Paciente));
    m_ui->PanelTop->setStyleSheet(QStringLiteral("#PanelTop { background-color: #87CEEB; }"));
    // Both pictures stay hidden until BuscaPaciente finds the matching CORONAVIRUS value on an
    // attendance.
    m_ui->ImagePulmao->hide();
    m_ui->ImageCovid->hide();
    m_ui->ImagePulmao->setText(QStringLiteral("\u2601"));
    m_ui->ImageCovid->setText(QStringLiteral("\u2623"));
    criaEvolucao();
    criaOutrasPaginas();
    ligaControles();
    Ferramentas = new TFerramentasEvolucao(this);
    PassagemPlantao = new TPassagemPlantao(this, m_ui->TabEnfermagem2);
    ligaAssinatura();
    aplicaAparencia();
    aplicaParametros();
    Impressao = new TImpressaoEvolucao(this);
    regrasDeDireito();
    // After the window's own controls are bound by name: the documents component has names of its own.
    Extras = new TProntuarioExtras(this);
    // Runs last among the building steps because it searches the window's children by name: a
    // button created later would get no picture. It also copies the icons that aplicaAparencia put
    // on the bottom panel.
    figurasDasPaginas();
    m_ui->PageControl1->setCurrentWidget(m_ui->TabEnfermagem);
    m_ui->TabEnfermagem2->setCurrentWidget(m_ui->TabEvolucaoEnf);
    m_ui->PageControl4->setCurrentWidget(m_ui->TabSheet4);
    // The panel of record buttons shows once a page has been loaded.
    m_ui->PanelBottom->hide();
    // Counted once for the header: with fewer than two rows in CONVENIO, BuscaPaciente leaves the
    // insurer's name out. A COUNT gives one row even on an empty table, so the field is read
    // without testing for emptiness.
    db::Query convenios(SGBD()->Fatura, Transacao);
    convenios.setSql(QStringLiteral("SELECT COUNT(*) FROM CONVENIO"));
    convenios.open();
    m_convenios = convenios.field(0)->asInteger();
    // Held in a member so that the way of choosing can be replaced. "0" is written before the
    // dialog opens and tested after it, so leaving without a choice returns 0, which
    // EscolheAtendimento ignores.
    escolheDoPaciente = [] {
        TConsultaAPac* consulta = ConsultaAPac();
        consulta->Resultado->setText(QStringLiteral("0"));
        consulta->exec();
        return consulta->Resultado->text() == QLatin1String("0") ? 0.0 : consulta->CodigoCPSno();
    };
    // The same contract as the choice by patient: the number is zeroed first, and 0 comes back
    // unless the dialog sets another one.
    escolheDoMapa = [this] {
        TOcupLeito* mapa = ui::dialogoProprio<TOcupLeito>(this);
        mapa->Codigocps = 0;
        mapa->exec();
        return mapa->Codigocps;
    };
}

TCad_Enfermagem::~TCad_Enfermagem()
{
    // The datasets are children of this widget and are destroyed after m_ui has gone. Cutting the
    // connections first keeps the cancel below from running DataSourceStateChange during the
    // teardown.
    if (DataSource) DataSource->disconnect(this);
    if (Evolucao) {
        // The hooks capture this window and may ask questions; they are removed before the cancel
        // so that no rule runs on a window being destroyed.
        Evolucao->beforeEdit = nullptr;
        Evolucao->beforeInsert = nullptr;
        Evolucao->beforeDelete = nullptr;
        Evolucao->beforePost = nullptr;
        // An exception leaving a destructor ends the program, so a failed cancel is dropped here.
        try {
            if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) Evolucao->cancel();
        } catch (...) {
        }
    }
}

QLineEdit* TCad_Enfermagem::w_Paciente() const { return m_ui->w_Paciente; }

// Builds the dataset behind every evolution page: the select whose filter line changes with the
// page, the statements made from kCadEnfColunas, the checks on single fields and the hooks that
// carry the rules of an entry.
void TCad_Enfermagem::criaEvolucao()
{
    TSGBD& s = *SGBD();
    // One transaction for the window: the queries below and the component pages receive it too, so
    // they see each other's changes before the commit.
    Transacao = new db::Transaction(s.Fatura, this);
    Evolucao = new db::DataSet(s.Fatura, Transacao, this);
    Evolucao->setObjectName(QStringLiteral("Evolucao"));
    // A subselect and not a join, so that an entry whose author has no professional or no
    // specialty stays in the list with a null here. FIRST 1 keeps it to a single value.
    const QString especialidade =
        QStringLiteral("(SELECT FIRST 1 ES.NOME FROM USUARIOS U2 INNER JOIN MEDICOS M ON (M.A_MEDICOS=U2.MEDICO) "
                       "INNER JOIN ESPECIALIDADE ES ON (ES.CODESP=M.ESPECIAL) WHERE U2.CODIGO=E.USER1) AS ESPECIALIDADE");
    Evolucao->setSql(QStringList{QStringLiteral("SELECT E.*, Usuarios.A_NOME, Usuarios.FUNCAO, C.A_DATAFAT, ") + especialidade,
                                 QStringLiteral("FROM EVOLUCAOENF E"),
                                 QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS) INNER JOIN USUARIOS Usuarios ON "
                                                "(Usuarios.CODIGO=E.USER1) "),
                                 kCadEnfF1, QStringLiteral("ORDER BY E.DATAHORA"), QStringLiteral("DESC")});
    // The three lists are filled from the same table of columns, so a column added to
    // kCadEnfColunas reaches both the INSERT and the UPDATE.
    QStringList insere, valores, altera;
    for (const char* c : kCadEnfColunas) {
        const QString nome = QLatin1String(c);
        // VERSAO1 and IP1 describe the last change and are stamped by EvolucaoAfterEdit, so a new
        // row has nothing to write there.
        if (nome != QLatin1String("VERSAO1") && nome != QLatin1String("IP1")) {
            insere << nome;
            valores << QLatin1Char(':') + nome;
        }
        // The key, and the version and station that created the entry, stay out of the UPDATE, so
        // editing cannot alter them. VERSAO is therefore in the INSERT only, VERSAO1 in the UPDATE
        // only and TEMPERATURA in both.
        if (nome != QLatin1String("VERSAO") && nome != QLatin1String("IP") && nome != QLatin1String("EVOLUCAO"))
            altera << QStringLiteral("%1 = :%1").arg(nome);
    }
    Evolucao->setInsertSql(QStringLiteral("INSERT INTO EVOLUCAOENF (%1) VALUES (%2)").arg(insere.join(QStringLiteral(", ")),
                                                                                          valores.join(QStringLiteral(", "))));
    Evolucao->setModifySql(QStringLiteral("UPDATE EVOLUCAOENF SET %1 WHERE EVOLUCAO = :OLD_EVOLUCAO").arg(altera.join(QStringLiteral(", "))));
    Evolucao->setDeleteSql(QStringLiteral("DELETE FROM EVOLUCAOENF WHERE EVOLUCAO = :OLD_EVOLUCAO"));
    // USUARIOS is joined with LEFT JOIN here, unlike in the list, so a single row can be read
    // again even when its USER1 has no user.
    Evolucao->setRefreshSql(QStringLiteral("SELECT E.*, Usuarios.A_NOME, Usuarios.FUNCAO, C.A_DATAFAT, ") + especialidade +
                            QStringLiteral(" FROM EVOLUCAOENF E INNER JOIN CPS1 C ON (C.CODIGOCPS=E.CODIGOCPS) LEFT JOIN USUARIOS "
                                           "Usuarios ON (Usuarios.CODIGO=E.USER1) WHERE E.EVOLUCAO = :EVOLUCAO"));
    Evolucao->keyFields = QStringLiteral("EVOLUCAO");
    Evolucao->generatorField = {QStringLiteral("EVOLUCAO"), QStringLiteral("GEN_EVOLUCAO"), 1,
                                db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* dataHora = Evolucao->addField(QStringLiteral("DATAHORA"));
    dataHora->displayFormat = QStringLiteral("dd/MM hh:mm");
    dataHora->displayLabel = QStringLiteral("Data/Hora");
    // The limits on the date depend on the attendance and on the time lock, so the whole check
    // sits in a method of the window.
    dataHora->onValidate = [this](db::Field& f) { EvolucaoDATAHORAValidate(f.asDateTime()); };
    db::Field* conteudo = Evolucao->addField(QStringLiteral("CONTEUDO"));
    // An entry needs a text. For that reason the control sheet, whose rows are numbers, gets a
    // fixed one from EvolucaoAfterInsert.
    conteudo->required = true;
    conteudo->displayLabel = QStringLiteral("Evolução");
    Evolucao->addField(QStringLiteral("DEJECAO"))->onValidate = [](db::Field& f) {
        if (!evolucaoenf::DejecaoValida(f.asString())) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Só permitido + ou espaços em branco"));
    };
    // Only the first letter is stored: a text such as "ABC" becomes "A", and NomeConsciencia gives
    // the caption back in the calculated field. Outside an insert or an edit the text is ignored.
    Evolucao->addField(QStringLiteral("CONCIENCIA"))->onSetText = [this](db::Field& f, const QString& texto) {
        if (Evolucao->state() != db::State::Insert && Evolucao->state() != db::State::Edit) return;
        f.setValue(texto.left(1));
    };
    for (const auto& faixa : kCadEnfFaixas) {
        // Copied for the lambda, which runs long after this loop has ended.
        const double minimo = faixa.minimo, maximo = faixa.maximo;
        Evolucao->addField(QLatin1String(faixa.campo))->onValidate = [minimo, maximo](db::Field& f) {
            // A sign that was not taken stays null and is accepted; without this test the value
            // would be compared with the range.
            if (f.isNull()) return;
            const double v = f.asFloat();
            // GLICEMIA accepts 1000 and refuses 1001; DOR refuses -1.
            if (v < minimo || v > maximo)
                regra::recusa(ui::MsgKind::Error, QStringLiteral("%1 não é um valor válido. O valor deve estar entre %2 e %3.")
                                                      .arg(f.asString(), QString::number(minimo), QString::number(maximo)));
        };
    }
    // The calculated fields are filled by EvolucaoCalcFields for the lists. They are not in
    // kCadEnfColunas, so no save writes them.
    Evolucao->addCalculatedField(QStringLiteral("Texto"), db::FieldType::String, 61);
    Evolucao->addCalculatedField(QStringLiteral("IMPRESSO1"), db::FieldType::String, 3);
    Evolucao->addCalculatedField(QStringLiteral("NOMECONCIENCIA"), db::FieldType::String, 30);
    Evolucao->addCalculatedField(QStringLiteral("TOTALDRENO"), db::FieldType::Integer);
    Evolucao->addCalculatedField(QStringLiteral("BALANCO"), db::FieldType::Integer);
    Evolucao->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer);
    Evolucao->addCalculatedField(QStringLiteral("COR"), db::FieldType::String, 8);
    Evolucao->addCalculatedField(QStringLiteral("SEPSE1"), db::FieldType::Integer);
    // The rules hang on the dataset and not on the buttons, so they also hold when the change
    // starts in CopiarClick, BtAnotacao1Click or a component that uses Evolucao.
    Evolucao->onCalcFields = [this](db::Query&) { EvolucaoCalcFields(); };
    Evolucao->beforeInsert = [this](db::DataSet&) { EvolucaoBeforeInsert(); };
    Evolucao->afterInsert = [this](db::DataSet&) { EvolucaoAfterInsert(); };
    Evolucao->beforeEdit = [this](db::DataSet&) { EvolucaoBeforeEdit(); };
    Evolucao->afterEdit = [this](db::DataSet&) { EvolucaoAfterEdit(); };
    Evolucao->beforePost = [this](db::DataSet&) { EvolucaoBeforePost(); };
    Evolucao->beforeDelete = [this](db::DataSet&) { EvolucaoBeforeDelete(); };
    // A single source for the lists and editors of all evolution pages: what they show is whatever
    // poeFiltro selected last.
    DataSource = new db::DataSource(Evolucao, this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    // A row changes only through the change action, never by typing into it.
    DataSource->autoEdit = false;
}

// The pages get functions for the attendance number and not its value: they are built before any
// patient is chosen and have to see the number current at each load. The pages made here must
// exist before ligaControles looks controls up by name.
void TCad_Enfermagem::criaOutrasPaginas()
{
    Lista = new db::Query(SGBD()->Fatura, Transacao, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    // The LEFT JOINs keep an item whose service or professional is not registered. Its name is
    // then blank, but the row still shows.
    Lista->setSql(QStringList{QStringLiteral("SELECT E1.DATAHORA, E2.CODIGOAMB, S.A_NOME AS PROCEDIMENTO, M.A_NOME AS MEDICO, E1.URGENTE, E1.A_CID"),
                              QStringLiteral("FROM EXAMES1 E1 INNER JOIN EXAMES2 E2 ON (E2.A_NOTAMED = E1.A_NOTAMED)"),
                              QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = E2.CODIGOSERV) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS)"),
                              QStringLiteral("WHERE E1.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY E1.DATAHORA DESC")});
    Lista->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    xLista = new db::DataSource(Lista, this);
    m_ui->DBGridIntercorrencia->setDataSource(xLista);
    m_ui->DBGridIntercorrencia->setColumns({{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                                            {QStringLiteral("CODIGOAMB"), QStringLiteral("Código"), 80},
                                            {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 380},
                                            {QStringLiteral("MEDICO"), QStringLiteral("Profissional"), 220},
                                            {QStringLiteral("A_CID"), QStringLiteral("CID"), 60},
                                            {QStringLiteral("URGENTE"), QStringLiteral("Urgente"), 60}});
    LigaPintaLinhasGrade(*m_ui->DBGridIntercorrencia);
    BancoImagens1 = new TBancoImagens(m_ui->TabImagens);
    BancoImagens1->setObjectName(QStringLiteral("BancoImagens1"));
    m_ui->layoutImagens->addWidget(BancoImagens1);
    frProntuario1 = new TfrProntuario(m_ui->TabSheet1);
    frProntuario1->setObjectName(QStringLiteral("frProntuario1"));
    m_ui->layoutHistorico->addWidget(frProntuario1);
    // "Avaliação/Evolução": the nursing assessments, beside the nursing evolutions.
    Avaliacao = new TAvaliacaoEnf(Transacao, [this] { return m_ui->w_Paciente->text(); }, m_ui->TabEnfermagem2);
    // Inserting a tab moves the positions of the ones after it, so the nursing tabs are found
    // through their widgets with indexOf and not by a fixed number.
    m_ui->TabEnfermagem2->insertTab(m_ui->TabEnfermagem2->indexOf(m_ui->TabEvolucaoEnf) + 1, Avaliacao, QStringLiteral("Avaliação/Evolução"));
    // The scale launchers beside the assessment, the charts page and the risks page.
    Escalas = new TEscalasProntuario(this, Avaliacao, m_ui->TabEnfermagem2, m_ui->PageControl1, [this] { return m_ui->w_Paciente->text(); });
    // "Histórico" and "Diagnóstico": the configured nursing history and the nursing diagnoses.
    Historico = new THistoricoEnf(Transacao, [this] { return m_ui->w_Paciente->text(); }, [this] { return m_ui->w_NomePaciente->text(); },
                                  m_ui->TabEnfermagem2);
    m_ui->TabEnfermagem2->addTab(Historico, QStringLiteral("Histórico"));
    // The page exists even when it is hidden, so the code that loads and closes it needs no test.
    // Only "S" shows it, and a parameter that was not set keeps it hidden, unlike the pages that
    // only "N" hides.
    m_ui->TabEnfermagem2->setTabVisible(m_ui->TabEnfermagem2->indexOf(Historico),
                                        LeParametro(QStringLiteral("ExibeHistoricoEnf")).trimmed() == QLatin1String("S"));
    Diagnostico = new TDiagnosticoEnf(Transacao, [this] { return m_ui->w_Paciente->text(); }, m_ui->TabEnfermagem2);
    m_ui->TabEnfermagem2->addTab(Diagnostico, QStringLiteral("Diagnóstico"));
    Curativo = new TPaginaCurativo(Transacao, [this] { return m_ui->w_Paciente->text(); }, m_ui->TabEnfermagem2);
    m_ui->TabEnfermagem2->addTab(Curativo, QStringLiteral("Curativo"));
    // The last argument is run after a save in the clinical grids: it commits the change, reads
    // the grid again and refreshes the evolutions.
    Medicos = new TPaginaMedicos(Transacao, [this] { return m_ui->w_Paciente->text(); }, m_ui->PageControl4,
                                 [this](db::DataSet& ds) { DrogasBalancoAfterPost(ds); });
    ResultadosExames = new TResultadosExames(Transacao, [this] { return m_ui->w_Paciente->text(); }, [this] { return m_codigoPac; },
                                             m_ui->PageControl4);
    // The device page gets what it needs from the window as functions, among them SolicitaSenha,
    // so its saves can ask for the same confirmation as an evolution.
    TControleDispositivos::Ligacoes dispositivos;
    dispositivos.transacao = Transacao;
    dispositivos.atendimento = [this] { return m_ui->w_Paciente->text(); };
    dispositivos.aposGravar = [this](db::DataSet& ds) { DrogasBalancoAfterPost(ds); };
    dispositivos.solicitaSenha = [this] { return SolicitaSenha(); };
    CtrlDispositivo = new TControleDispositivos(std::move(dispositivos), m_ui->TabEnfermagem2);
    m_ui->TabEnfermagem2->addTab(CtrlDispositivo, QStringLiteral("Ctrl de Dispositivos/Hemodiálise"));
    auto* tabela = new QToolButton(m_ui->TabSheet4);
    tabela->setObjectName(QStringLiteral("SpeedButton37"));
    tabela->setText(QStringLiteral("Tabela de Antibióticos"));
    tabela->setToolTip(QStringLiteral("Inserir Tabela de Antibiotico no Texto da Evolução"));
    m_ui->TabSheet4->layout()->addWidget(tabela);
    connect(tabela, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton37Click(); }));
    // "Controle" and "SV": the bedside control sheet and the vital-sign chart.
    Controles = new TPaginaControles(this, m_ui->PageControl1);
    // "Nutrição": its evolutions and the nutrition prescription of the one chosen.
    Nutricao = new TNutricaoProntuario(this, m_ui->TabNutricao);
    // "Eventos" and the allergies of "Riscos".
    Eventos = new TEventosProntuario(this, m_ui->PageControl1, Escalas->TabRiscos, [this] { return m_codigoPac.toInt(); });
    // "Prescrições": the physicians' prescriptions of the attendance, read only.
    Prescricoes = new TPrescricoesProntuario(this, m_ui->PageControl1);
    // "Fisio" and "Psicologia": the physiotherapy buttons and web records, the psychology list.
    Fisio = new TFisioProntuario(this, m_ui->TabFisio, m_ui->Panel4, m_ui->TabPsicologia, m_ui->Panel15);
}

// Puts the lines that the physicians' page builds into the text at the cursor.
void TCad_Enfermagem::SpeedButton37Click()
{
    // Only into an evolution being written: the text of a saved one stays as it was.
    if (Evolucao->state() != db::State::Insert && Evolucao->state() != db::State::Edit) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Inclua ou altere a evolução antes de inserir a tabela."));
        return;
    }
    const QStringList linhas = Medicos->tabelaDoMapa();
    // The text enters the editor only. It reaches the CONTEUDO field when gravaEvolucao commits
    // what the editor still holds.
    m_ui->w_Texto2->textCursor().insertText(linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Loads the page in view and closes the ones that left it, so that a hidden page does not keep
// rows of an earlier attendance. PageControl1Change calls it after saving the pending row and
// closing Evolucao.
void TCad_Enfermagem::carregaOutrasPaginas()
{
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    const QString numero = m_ui->w_Paciente->text().trimmed();
    // Closed on each change, whichever page comes next, and opened again only for its own page
    // with the current number.
    Lista->close();
    if (pagina == m_ui->TabIntercorrencia) {
        Lista->setParam(QStringLiteral("CODIGOCPS"), numero.toLongLong());
        Lista->open();
    }
    // For attendance 123 of patient 45 the keys are "cps123", "prontuario123" and "paciente45":
    // the first two carry the attendance number and the third the patient's code. On other pages
    // the images are closed, but only if some were open.
    if (pagina == m_ui->TabImagens)
        BancoImagens1->AbreImagens(QStringList{QStringLiteral("cps") + numero, QStringLiteral("prontuario") + numero,
                                               QStringLiteral("paciente") + m_codigoPac});
    else if (!BancoImagens1->tipo().isEmpty())
        BancoImagens1->AbreImagens(QString());
    // This history goes by patient and not by attendance, so it waits until BuscaPaciente has
    // found the code.
    if (pagina == m_ui->TabSheet1 && !m_codigoPac.isEmpty()) frProntuario1->LoadProntuario(m_codigoPac);
    // The pattern repeated below: open when both the main tab and the sub-tab are in view, close
    // otherwise. The sub-tab alone is not enough, because it stays current while another main page
    // shows.
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == Avaliacao) Avaliacao->abre();
    else Avaliacao->fecha();
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == Escalas->TabEscalas) Escalas->AtualizaPaineisEscalas();
    if (pagina == Escalas->TabRiscos) Escalas->CarregaResumoRiscos();
    Extras->carrega();
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == Historico) Historico->MontaFichaHistorico();
    else Historico->fecha();
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == Diagnostico) Diagnostico->abre();
    else Diagnostico->fecha();
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == Curativo) Curativo->abre();
    else Curativo->fecha();
    // Null tells the component that the physicians' page is not in view; otherwise it receives the
    // sub-page to load.
    Medicos->abre(pagina == m_ui->TabMedica ? m_ui->PageControl4->currentWidget() : nullptr);
    ResultadosExames->abre(pagina == m_ui->TabMedica ? m_ui->PageControl4->currentWidget() : nullptr);
    if (pagina == m_ui->TabEnfermagem && m_ui->TabEnfermagem2->currentWidget() == CtrlDispositivo) CtrlDispositivo->abre();
    else CtrlDispositivo->fecha();
    // The components from here on get the page in view and decide for themselves whether it is
    // theirs.
    Controles->carrega(pagina, numero);
    Nutricao->carrega(pagina);
    Eventos->carrega(pagina, numero);
    Prescricoes->carrega(pagina, numero);
    Fisio->carrega(pagina, numero);
}

// Binds the controls to the data and to their handlers. The handlers go through ui::guarded, so
// that a refusal raised by a rule does not travel through Qt's signal code.
void TCad_Enfermagem::ligaControles()
{
    // The same columns serve every evolution list; Texto and IMPRESSO1 are calculated fields.
    const QList<ui::GridColumn> colunas{{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 90},
                                        {QStringLiteral("Texto"), QStringLiteral("Evolução"), 420},
                                        {QStringLiteral("A_NOME"), QStringLiteral("Usuário"), 180},
                                        {QStringLiteral("ESPECIALIDADE"), QStringLiteral("Especialidade"), 150},
                                        {QStringLiteral("IMPRESSO1"), QStringLiteral("Impresso"), 75}};
    for (const auto& c : kCadEnfControles) {
        auto* lista = controle<ui::DBGrid>(c.lista);
        auto* editor = controle<ui::DBRichEdit>(c.editor);
        lista->setDataSource(DataSource);
        lista->setColumns(colunas);
        LigaPintaLinhasGrade(*lista);
        editor->setDataSource(DataSource);
        editor->setDataField(QStringLiteral("CONTEUDO"));
        // Needed by eventFilter for F1 and for the rule that forbids pasting.
        editor->installEventFilter(this);
    }
    // The physicians' list marks the rows of the patient's earlier attendances.
    auto* medica = controle<ui::DBGrid>("DBAltGrid2");
    // Draws the whole cell itself, because its colours depend on the attendance the row belongs
    // to. That matters when the list is widened to the patient's other attendances.
    medica->onDrawColumnCell = [this, medica](QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field*) {
        const db::Field* cps = Evolucao->findField(QStringLiteral("CODIGOCPS"));
        // Reads the value of the row being drawn without moving the dataset's current record,
        // which painting must not change.
        const QString daLinha = cps ? QString::number(Evolucao->valueAt(linha, cps->index()).toLongLong()) : QString();
        // Both numbers pass through an integer before they are compared, so leading zeros or
        // blanks in the field do not make the current attendance look like another one.
        const QString atual = QString::number(m_ui->w_Paciente->text().trimmed().toLongLong());
        const bool comEstado = opcao.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const listasevolucao::CoresCelula cores =
            listasevolucao::coresDaEvolucaoMedica(daLinha, atual, comEstado, linha, medica->palette().color(QPalette::Highlight),
                                                  medica->palette().color(QPalette::HighlightedText));
        QStyleOptionViewItem o = opcao;
        o.backgroundBrush = cores.fundo;
        o.palette.setColor(QPalette::Text, cores.texto);
        o.palette.setColor(QPalette::HighlightedText, cores.texto);
        // The selected and alternate states are removed because the style would paint its own
        // colours for them; the selection is already part of the colours chosen above.
        o.state &= ~QStyle::State_Selected;
        o.features &= ~QStyleOptionViewItem::Alternate;
        const QWidget* w = o.widget ? o.widget : medica;
        w->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
        return true;
    };
    // The procedure buttons in a column beside the nursing evolution and annotation texts.
    const struct {
        // This editor must sit directly in a QSplitter: the cast of its parent below is used
        // without a test.
        const char* editor;
        // Followed by the numbers 1 to 10 it gives the button names that
        // preencheBotoesProcedimento looks up.
        const char* prefixo;
    } colunasDeBotoes[] = {{"TextoEvolucaoEnf", "btEnfermagem"}, {"TextoAnotacaoEnf", "BtAnotacao"}};
    for (const auto& c : colunasDeBotoes) {
        auto* editor = controle<QWidget>(c.editor);
        auto* divisor = qobject_cast<QSplitter*>(editor->parentWidget());
        auto* caixa = new QWidget;
        // A new box takes the editor's place in the splitter, and the editor then goes into that
        // box beside the buttons.
        divisor->replaceWidget(divisor->indexOf(editor), caixa);
        auto* linha = new QHBoxLayout(caixa);
        linha->setContentsMargins(0, 0, 0, 0);
        linha->addWidget(editor, 1);
        // Qt hides a widget when its parent changes, so the editor has to be shown again after the
        // move.
        editor->show();
        auto* coluna = new QVBoxLayout;
        linha->addLayout(coluna);
        // The count of ten must agree with preencheBotoesProcedimento, which clears the same ten
        // names and asks for at most ten procedures.
        for (int n = 1; n <= 10; ++n) {
            auto* b = new QPushButton(caixa);
            b->setObjectName(QLatin1String(c.prefixo) + QString::number(n));
            // Zero means that no procedure is assigned; BtAnotacao1Click does nothing for it.
            b->setProperty("tag", 0);
            b->hide();
            coluna->addWidget(b);
            connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BtAnotacao1Click(b); }));
        }
        coluna->addStretch();
    }
    // The boxes that widen five lists to every attendance of the patient, above their lists.
    for (const auto& c : listasevolucao::kCaixasTudo) {
        // For a list named X the splitter has to be called Split_X. The pointer from constData is
        // valid only until the end of this statement, because the byte array behind it is a
        // temporary, so it must not be kept.
        auto* divisor = controle<QSplitter>(QStringLiteral("Split_%1").arg(QLatin1String(c.lista)).toLatin1().constData());
        auto* caixa = new QCheckBox(QString::fromUtf8(c.rotulo), divisor->parentWidget());
        caixa->setObjectName(QLatin1String(c.caixa));
        QLayout* layout = divisor->parentWidget()->layout();
        if (auto* caixaLayout = qobject_cast<QBoxLayout*>(layout)) caixaLayout->insertWidget(caixaLayout->indexOf(divisor), caixa);
        // The clicked signal comes only from the user. limpaTudoDoPaciente can therefore untick
        // the box without reading the list again.
        connect(caixa, &QCheckBox::clicked, this, ui::guarded([this, caixa] { TudodoPacienteClick(caixa); }));
    }
    m_ui->w_Paciente->installEventFilter(this);
    m_ui->ImageFoto->installEventFilter(this);
    // textEdited is emitted for typing only and not for setText, which is why EscolheAtendimento
    // calls the handlers itself.
    connect(m_ui->w_Paciente, &QLineEdit::textEdited, this, ui::guarded([this] { w_PacienteChange(); }));
    // Any change of the number, typed or set by code, allows the reminder to choose a patient to
    // show once more.
    connect(m_ui->w_Paciente, &QLineEdit::textChanged, this, [this] { m_avisouSemPaciente = false; });
    // Emitted when the field loses the focus. That is when the full load happens; typing alone
    // refreshes just the header and the evolutions.
    connect(m_ui->w_Paciente, &QLineEdit::editingFinished, this, ui::guarded([this] { w_PacienteExit(); }));
    connect(m_ui->SB2, &QToolButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(m_ui->BotaoAjuda, &QToolButton::clicked, this, ui::guarded([this] { BotaoAjudaClick(); }));
    m_ui->BotaoAjuda->setVisible(!Arquivos::EnderecoAjudaOnline.trimmed().isEmpty());
    // One handler serves the three tab bars, because it works out the page from the current widget
    // of each and not from the bar that changed.
    for (QTabWidget* paginas : {static_cast<QTabWidget*>(m_ui->PageControl1), static_cast<QTabWidget*>(m_ui->TabEnfermagem2),
                                static_cast<QTabWidget*>(m_ui->PageControl4)})
        connect(paginas, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    const struct {
        QPushButton* botao;
        // The step that Button1Click takes: 1 first, 2 previous, 3 next, 4 last.
        int tag;
    } navegacao[] = {{m_ui->Button1, 1}, {m_ui->Button2, 2}, {m_ui->Button3, 3}, {m_ui->Button4, 4}};
    for (const auto& n : navegacao) {
        const int tag = n.tag;
        connect(n.botao, &QPushButton::clicked, this, ui::guarded([this, tag] { Button1Click(tag); }));
    }
    // Ties a button to a method and, if one is given, to a key. Qt does not fire the shortcut of a
    // disabled button, so the enabling done in DataSourceStateChange governs the keys as well:
    // Escape cancels only while a row is being written.
    const auto liga = [this](QPushButton* b, void (TCad_Enfermagem::*fn)(), const QKeySequence& tecla) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
        if (!tecla.isEmpty()) b->setShortcut(tecla);
    };
    liga(m_ui->Incluir, &TCad_Enfermagem::ActIncluirExecute, QKeySequence(Qt::CTRL | Qt::Key_N));
    liga(m_ui->Alterar, &TCad_Enfermagem::ActEditarExecute, QKeySequence(Qt::CTRL | Qt::Key_E));
    liga(m_ui->Excluir, &TCad_Enfermagem::ExcluirClick, QKeySequence());
    liga(m_ui->Confirmar, &TCad_Enfermagem::ActGravarExecute, QKeySequence(Qt::CTRL | Qt::Key_G));
    liga(m_ui->NaoConfirmar, &TCad_Enfermagem::ActCancelarExecute, QKeySequence(Qt::Key_Escape));
    liga(m_ui->Copiar, &TCad_Enfermagem::CopiarClick, QKeySequence());
    // Both signals are needed: the state tells whether a row is being written, and a change of
    // record can turn an empty list into one with rows.
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { ui::runGuarded([this] { DataSourceStateChange(); }); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { DataSourceStateChange(); }); });
}

void TCad_Enfermagem::aplicaAparencia()
{
    // Installations that write their evolutions in a larger type.
    if (ChaveInstalacao(QStringLiteral("FonteTextoEvolucaoInstalacao"))) {
        QFont fonte(QStringLiteral("Arial"), 12);
        m_ui->w_Texto2->setFont(fonte);
        m_ui->TextoEvolucaoEnf->setFont(fonte);
        // setFont copies the font, so the two editors set above keep the regular weight and only
        // the ones in the loop become bold.
        fonte.setBold(true);
        for (QWidget* w : {static_cast<QWidget*>(m_ui->w_TextoSSocial), static_cast<QWidget*>(m_ui->w_TextoPsicologia),
                           static_cast<QWidget*>(m_ui->w_TextoFonoaudiologia), static_cast<QWidget*>(m_ui->w_TextoFarmacia)})
            w->setFont(fonte);
    }
    // The record buttons' pictures of the figures folder; without the files they keep their captions.
    try {
        CarregaFigurasBotoes(m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                             m_ui->Confirmar, m_ui->NaoConfirmar);
    } catch (const std::exception&) {
    }
    // With their pictures the navigation buttons need no arrows in text.
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4})
        if (!b->icon().isNull()) b->setText(QString());
}

// Shares out the pictures by button name. It needs the icons of the bottom panel to be loaded and
// the component pages to exist.
void TCad_Enfermagem::figurasDasPaginas()
{
    // The record buttons of the pages take the bottom panel's pictures (a
    // component's button may carry the component's prefix); a missing
    // picture leaves the button as drawn.
    const auto poe = [this](const char* nome, const QIcon& figura) {
        // Stops before the search, so that a button which already has a picture does not lose it
        // to an empty one.
        if (figura.isNull()) return;
        // A name matches whole or after an underscore: "X_Incluir2" takes the picture of Incluir2,
        // and "XIncluir2" does not. Several buttons may match the same name.
        for (QAbstractButton* b : findChildren<QAbstractButton*>())
            if (b->objectName() == QLatin1String(nome) || b->objectName().endsWith(QLatin1Char('_') + QLatin1String(nome)))
                ui::setGlyph(b, figura);
    };
    const auto arquivo = [](const char* nome) { return ExisteFigura(QLatin1String(nome)) ? FiguraBotao(QLatin1String(nome)) : QIcon(); };
    const QIcon incluir = m_ui->Incluir->icon(), alterar = m_ui->Alterar->icon(), excluir = m_ui->Excluir->icon();
    const QIcon gravar = m_ui->Confirmar->icon(), cancelar = m_ui->NaoConfirmar->icon();
    const QIcon primeiro = arquivo("primeiro.bmp"), anterior = arquivo("menosUm.bmp"), proximo = arquivo("maisUm.bmp"), ultimo = arquivo("ultimo.bmp");
    const struct {
        const char* nome;
        // A reference to one of the icons declared above, so the table may be used only inside
        // this method.
        const QIcon& figura;
    } botoes[] = {{"Incluir2", incluir},       {"Alterar2", alterar},       {"Excluir2", excluir},
                  {"Gravar2", gravar},         {"Cancelar2", cancelar},     {"Btn1D", incluir},
                  {"Btn2D", alterar},          {"Btn3D", excluir},          {"Btn4D", gravar},
                  {"Btn5D", cancelar},         {"IncCadImp", incluir},      {"DelCadImp", excluir},
                  {"GravCadImp", gravar},      {"CanCadImp", cancelar},     {"BitBtn15", incluir},
                  {"ConfirmarRec", gravar},    {"CancelarRec", cancelar},   {"BitBtnAvaliaEnf1", primeiro},
                  {"BitBtnAvaliaEnf2", anterior}, {"BitBtnAvaliaEnf3", proximo}, {"BitBtnAvaliaEnf4", ultimo},
                  {"BitBtnAvaliaEnfIncluir", incluir}, {"BitBtnAvaliaEnfEditar", alterar}, {"BitBtnAvaliaEnfExcluir", excluir},
                  {"BitBtnAvaliaEnfConfirmar", gravar}, {"BitBtnAvaliaEnfCancelar", cancelar}, {"incluir3", incluir},
                  {"alterar3", alterar},       {"excluir3", excluir},       {"Gravar3", gravar},
                  {"cancelar3", cancelar},     {"anterior3", anterior},     {"proximo3", proximo}};
    for (const auto& b : botoes) poe(b.nome, b.figura);
    poe("ImpCadImp", arquivo("print1.bmp"));
}

// The parameters are read once, when the window is created, so a change to them takes effect the
// next time it is built.
void TCad_Enfermagem::aplicaParametros()
{
    // Kept as text; DiasTrava turns it into a number at each check of the time lock.
    diasT = LeParametro(QStringLiteral("DiasTravaEvolucao"));
    ModeloEvolucaoOrientacao = LeParametro(QStringLiteral("ImpressoEvoluçãoOrientação"));
    // In the rules here only "S" counts: regraDoAutor then lets a user go on with an entry written
    // by somebody else.
    EvolucaoEletro = LeParametroUsuario(QStringLiteral("EvolucaoEletro"), QStringLiteral("NADA"));
    xImpEvolucao = LeParametroUsuario(QStringLiteral("ImpEvolucao"), QStringLiteral("S"));
    inicioprescricao = LeParametro(QStringLiteral("inicioprescricao"));
    intervaloprescricao = LeParametro(QStringLiteral("intervaloprescricao"));
}

// Decides which pages show and whether the record panel works at all. PageControl1Change later
// sets the panel again by the right of the page in view.
void TCad_Enfermagem::regrasDeDireito()
{
    // Hides only the tab. The widget stays in the tab control, so indexOf goes on finding it and
    // it can be shown again.
    const auto mostra = [this](QWidget* pagina, bool visivel) {
        QTabWidget* pai = m_ui->PageControl1;
        pai->setTabVisible(pai->indexOf(pagina), visivel);
    };
    // The nursing content and the record buttons by the nursing and physicians' rights.
    m_ui->Panel1->hide();
    // Starts disabled, so a user without any of the rights tested below cannot use the record
    // buttons.
    m_ui->PanelBottom->setEnabled(false);
    if (ChecaAcessoPrograma(QStringLiteral("Evolucao de Enfermagem"), 0, 0, 0, QStringLiteral("P"))) {
        m_ui->Panel1->show();
        m_ui->PanelBottom->setEnabled(true);
    }
    if (ChecaAcessoPrograma(QStringLiteral("Evolucao Medica"), 0, 0, 0, QStringLiteral("P"))) m_ui->PanelBottom->setEnabled(true);
    // Only an explicit "N" hides the page; a parameter that was never set leaves it in view.
    if (LeParametro(QStringLiteral("TABHISTORICO")) == QLatin1String("N")) mostra(m_ui->TabSheet1, false);
    if (LeParametro(QStringLiteral("TABEVENTOS")) == QLatin1String("N")) mostra(controle<QWidget>("TabSheet22"), false);
    if (LeParametro(QStringLiteral("ExibeTabSV")) == QLatin1String("N")) mostra(controle<QWidget>("TabSV"), false);
    if (LeParametro(QStringLiteral("ExibeTabRN")) == QLatin1String("N"))
        m_ui->TabEnfermagem2->setTabVisible(m_ui->TabEnfermagem2->indexOf(m_ui->TabEvolucaoRN), false);
    for (const auto& p : kCadEnfPaginasCriacao) {
        QWidget* pagina = controle<QWidget>(p.pagina);
        // Hidden before the two tests, so leaving the loop at either of them is enough to keep it
        // hidden.
        mostra(pagina, false);
        if (LeParametro(QLatin1String(p.parametro)) == QLatin1String("N")) continue;
        if (!ChecaAcessoPrograma(QString::fromUtf8(p.programa), 0, 0, 0, QStringLiteral("P"))) continue;
        mostra(pagina, true);
        // One profession page is enough to enable the panel, even for a user with neither nursing
        // nor physicians' rights.
        m_ui->PanelBottom->setEnabled(true);
    }
}

// ---------------------------------------------------------------- window events

void TCad_Enfermagem::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

// Saving on deactivation is skipped while a modal dialog is active. Otherwise a question asked in
// the middle of a save would take the focus and start a second save of the same row.
bool TCad_Enfermagem::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        ui::runGuarded([this] { FormActivate(); });
    } else if (e->type() == QEvent::WindowDeactivate && !QApplication::activeModalWidget()) {
        // Another window came forward (not a question this window asked).
        ui::runGuarded([this] { FormDeactivate(); });
    }
    return QWidget::event(e);
}

bool TCad_Enfermagem::eventFilter(QObject* o, QEvent* e)
{
    // Installations that forbid pasting into the nursing texts: every key but F1 empties the
    // clipboard for a user whose function is not nursing (the phrase list still pastes).
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1 &&
        (o == m_ui->TextoEvolucaoEnf || o == m_ui->TextoAnotacaoEnf || o == m_ui->w_TextoRN || o == m_ui->TextoRNMed) &&
        ChaveInstalacao(QStringLiteral("BloqueiaColarInstalacao")) && !funcaoEnfermagem())
        QGuiApplication::clipboard()->clear();
    if (o == m_ui->ImageFoto && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { ImageFotoDblClick(); });
        // Handled here; the label does not get the double click.
        return true;
    }
    // Enter in the attendance field moves on (leaving the field reads the attendance).
    if (o == m_ui->w_Paciente && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Moving the focus makes the field emit editingFinished, which runs w_PacienteExit.
            // The key itself is swallowed, because the line edit would emit the same signal for
            // Enter and the attendance would be read twice.
            focusNextChild();
            return true;
        }
    }
    // F1 in an evolution's editor: the professional's phrases, pasted where F1 was pressed.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        // The filter is also installed on the number field and on the photo; the cast limits F1 to
        // the evolution editors.
        if (auto* editor = qobject_cast<ui::DBRichEdit*>(o)) {
            ui::runGuarded([this, editor] {
                auto* frases = ui::dialogoProprio<TConsultaFrases2>(this);
                // The phrase arrives through the clipboard, which is why F1 is left out of the
                // rule above that empties it.
                if (frases->exec() == QDialog::Accepted) editor->paste();
            });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Reads the function of the logged user and compares its first six letters, so "ENFERMEIRA" and
// "ENFERMAGEM" both count. Case matters, and a user without a row is not nursing. eventFilter
// tests it last, after the conditions on the key, the editor and the setting, because it runs a
// query at each key press.
bool TCad_Enfermagem::funcaoEnfermagem() const
{
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringLiteral("SELECT FUNCAO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    return !q.isEmpty() && q.field(0)->asString().left(6) == QLatin1String("ENFERM");
}

// Opens the patient's data card from the photo, filled from the attendance in the field and not
// from the row in the list.
void TCad_Enfermagem::ImageFotoDblClick()
{
    const QString numero = m_ui->w_Paciente->text().trimmed();
    if (numero.isEmpty()) return;
    db::Query q(SGBD()->Fatura, Transacao);
    // The INNER JOINs mean that an attendance without a registered patient or insurer returns no
    // row, and the card is then not opened.
    q.setSql(QStringLiteral("SELECT C1.CODIGOPAC, C1.A_DATAFAT, P.A_NOME, P.SEGURADO, P.MATRICULA, P.NASC, P.ENDERECO, P.MAE, P.BAIRRO, "
                            "P.CIDADE, P.UF, C.A_NOME AS CONVENIO, P.GAVETA, P.GAVETA1, P.PLANO, P.NUMERO, P.COMPLEMENTO FROM CPS1 C1 "
                            "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C1.CODIGOPAC) INNER JOIN CONVENIO C ON (C.CONVENIO = C1.CONVENIO) "
                            "WHERE C1.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), numero.toLongLong());
    q.open();
    if (q.isEmpty()) return;
    const auto tx = [&q](const char* nome) { return regra::tx(&q, nome).trimmed(); };
    // The dialog shows the shared patient's photo, sex and contacts.
    Dados()->FixaPaciente(tx("CODIGOPAC"));
    TPacDados* dados = PacDados(this);
    dados->FichaPac->hide();
    // Must come before the values below: poe skips blank ones, so a text left from an earlier
    // patient would stay in the card.
    dados->LimpaCampos();
    dados->w_VemdaOnde->setText(QStringLiteral("Cad_Enfermagem"));
    const auto poe = [](QLabel* rotulo, const QString& valor) {
        if (!valor.isEmpty()) rotulo->setText(valor);
    };
    poe(dados->NomePaciente, tx("A_NOME"));
    poe(dados->Titular, tx("SEGURADO"));
    poe(dados->Matricula, tx("MATRICULA"));
    const QDate nascimento = regra::data(&q, "NASC").date();
    if (nascimento.isValid()) {
        poe(dados->Nasc, nascimento.toString(QStringLiteral("dd/MM/yyyy")));
        // The age is worked out for the A_DATAFAT of the attendance and not for today.
        poe(dados->wIdade, core::IdadeExtenso(nascimento, regra::data(&q, "A_DATAFAT").date()));
    }
    poe(dados->Convenio, tx("CONVENIO"));
    // With "Rua A", "10", "Fundos" and "Centro" this gives "Rua A, 10, Fundos,Centro". Without a
    // street the label is left as it was, whatever the other parts hold.
    if (!tx("ENDERECO").isEmpty())
        poe(dados->Endereco, tx("ENDERECO") + QStringLiteral(", ") + tx("NUMERO") + QStringLiteral(", ") +
                                 (tx("COMPLEMENTO") + QLatin1Char(',') + tx("BAIRRO")).trimmed());
    poe(dados->w_Plano, tx("PLANO"));
    poe(dados->w_p1, tx("GAVETA"));
    poe(dados->w_P2, tx("GAVETA1"));
    poe(dados->w_maeinfo, tx("MAE"));
    dados->w_CodigoPacVV->setText(numero);
    dados->CidadeUF->setText(tx("CIDADE") + QStringLiteral("/") + tx("UF"));
    // If a function was set, it receives the filled card in place of the modal dialog.
    if (mostraDadosPaciente) mostraDadosPaciente(*dados);
    else dados->exec();
}

void TCad_Enfermagem::BotaoAjudaClick()
{
    const QString endereco = Arquivos::EnderecoAjudaOnline.trimmed();
    if (endereco.isEmpty()) return;
    // Only a web address goes to the browser.
    const QUrl url(endereco + QStringLiteral("243"));
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) QDesktopServices::openUrl(url);
}

void TCad_Enfermagem::closeEvent(QCloseEvent* e)
{
    // A row being written is saved, not dropped, when the window closes; one
    // its rules refuse keeps the window open.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) ui::runGuarded([this] { gravaEvolucao(); });
    // The state tells whether the save worked: after a refused one the row is still being written,
    // and the window stays open so that the text is not lost.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Runs after a save in a component's grid. Closing and opening the grid reads it again from the
// database, and the evolutions are refreshed if they are loaded.
void TCad_Enfermagem::DrogasBalancoAfterPost(db::DataSet& ds)
{
    // Commits but keeps the transaction context, so the other datasets opened on it are not
    // closed.
    Transacao->commitRetaining();
    // Taken before the close, since the reopened grid would otherwise stand on its first row.
    const db::Bookmark marca = ds.bookmark();
    ds.close();
    ds.open();
    ds.gotoBookmark(marca);
    if (Evolucao->active()) Evolucao->refresh();
}

// Runs each time the window is shown or activated, so it has to give the same result when
// repeated.
void TCad_Enfermagem::FormActivate()
{
    if (ChaveInstalacao(QStringLiteral("OcultaCopiarEvolucaoInstalacao"))) m_ui->Copiar->hide();
    // With this setting evolutions and annotations share one page: the annotation tab disappears
    // and nothing can be copied. Copiar is shown again only when neither of the two settings hides
    // it.
    if (ChaveInstalacao(QStringLiteral("EvolucaoAnotacaoUnicaInstalacao"))) {
        m_ui->TabEnfermagem2->setTabText(m_ui->TabEnfermagem2->indexOf(m_ui->TabEvolucaoEnf),
                                         QStringLiteral("Evolução/Anotação de Enfermagem"));
        m_ui->TabEnfermagem2->setTabVisible(m_ui->TabEnfermagem2->indexOf(m_ui->TabAnotacaoEnf), false);
        m_ui->Copiar->hide();
        m_ui->PageControl4->setTabText(m_ui->PageControl4->indexOf(m_ui->TabSheet20), QStringLiteral("Assistente"));
    } else if (!ChaveInstalacao(QStringLiteral("OcultaCopiarEvolucaoInstalacao"))) {
        m_ui->Copiar->show();
    }
    DataSourceStateChange();
}

void TCad_Enfermagem::FormDeactivate()
{
    // A pending row is saved, with all its rules, before another window takes over.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
}

// ---------------------------------------------------------------- attendance

TCad_Enfermagem::Atendimento TCad_Enfermagem::leAtendimento(const QString& codigo) const
{
    Atendimento a;
    // A blank number is answered without a query; callers see achado false.
    if (codigo.trimmed().isEmpty()) return a;
    db::Query q(SGBD()->Fatura, Transacao);
    // LEFT JOIN, so an attendance whose insurer is not registered is still found and the rules
    // about dates and discharge go on working.
    q.setSql(QStringLiteral("SELECT C1.CODIGOPLA, C1.A_DATAFAT, C1.A_HORA, C1.DATASAIDA, C1.AIH20, C1.DIARIA, CV.FROMCONVENIO "
                            "FROM CPS1 C1 LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C1.CONVENIO) WHERE C1.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigo.trimmed().toLongLong());
    q.open();
    if (q.isEmpty()) return a;
    a.achado = true;
    a.codigoPla = q.fieldByName(QLatin1String("CODIGOPLA"))->asInteger();
    a.fromConvenio = q.fieldByName(QLatin1String("FROMCONVENIO"))->asInteger();
    a.inicio = q.fieldByName(QLatin1String("A_DATAFAT"))->asDateTime();
    const db::Field* hora = q.fieldByName(QLatin1String("A_HORA"));
    // Written with two digits for hours and minutes, so that two such texts compare in the order
    // of the clock.
    a.hora = hora->isNull() ? QString() : hora->asDateTime().time().toString(QStringLiteral("hh:mm"));
    const db::Field* saida = q.fieldByName(QLatin1String("DATASAIDA"));
    // Left invalid when the column is null; the rules ask isValid to know whether the patient was
    // discharged.
    if (!saida->isNull()) a.saida = saida->asDateTime();
    a.aih = q.fieldByName(QLatin1String("AIH20"))->asString();
    a.diaria = q.fieldByName(QLatin1String("DIARIA"))->asInteger();
    return a;
}

// Finds an attendance and fills the header with the name, insurer, latest bed, social name,
// respiratory alert and photo. It returns false, with the header emptied, when there is no such
// attendance; mensagem chooses whether the user is told. The lists are left to the caller.
bool TCad_Enfermagem::BuscaPaciente(const QString& codigoCPS, bool mensagem)
{
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.SEXO, P.A_NOME, P.APELIDO, C1.CORONAVIRUS, C1.CODIGOCPS, C1.A_DATAFAT, "
                                        "C1.DATASAIDA, C.A_NOME AS CONV_NOME"),
                         QStringLiteral("FROM PACIENTE P"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOPAC=P.CODIGOPAC )"),
                         QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=C1.CONVENIO )"),
                         QStringLiteral("WHERE C1.CODIGOCPS=:CODIGOCPS")});
    bool numero = false;
    const qint64 codigo = codigoCPS.trimmed().toLongLong(&numero);
    // A failed conversion yields 0, so -1 is sent instead and a text that is not a number cannot
    // match an attendance numbered 0.
    q.setParam(QStringLiteral("CODIGOCPS"), numero ? codigo : -1);
    q.open();
    if (q.isEmpty()) {
        // The header names nobody rather than the attendance read before.
        limpaCabecalho();
        if (mensagem) ui::warning(QStringLiteral("Prontuário não encontrado"));
        return false;
    }
    db::Query leito(SGBD()->Fatura, Transacao);
    // The newest row by date and then by time is the bed the patient is in now; earlier beds are
    // ignored.
    leito.setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME AS ALA, L.A_NOME AS NOMELEITO FROM INTER4 I "
                                "LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                                "WHERE I.CODIGOINT = :CODIGOCPS ORDER BY I.DATA DESC, I.HORA DESC"));
    leito.setParam(QStringLiteral("CODIGOCPS"), codigo);
    leito.open();
    // Stays when there is no bed movement or when the newest one has bed 0.
    QString textoLeito = QStringLiteral("- Leito de Observação");
    if (!leito.isEmpty() && leito.field(0)->asInteger() != 0)
        textoLeito = QStringLiteral(" - ") + leito.field(1)->asString().trimmed() + QStringLiteral(", ") + leito.field(2)->asString().trimmed();
    const QString nome = q.fieldByName(QLatin1String("A_NOME"))->asString().trimmed();
    if (m_convenios < 2)
        m_ui->w_NomePaciente->setText(nome + QLatin1Char(' ') + textoLeito);
    else
        m_ui->w_NomePaciente->setText(nome + QStringLiteral(", Conv.: ") + q.fieldByName(QLatin1String("CONV_NOME"))->asString().trimmed() +
                                      textoLeito);
    const QString social = q.fieldByName(QLatin1String("APELIDO"))->asString().trimmed();
    if (!social.isEmpty()) {
        m_ui->w_NomeSocial->setStyleSheet(QStringLiteral("background-color: fuchsia;"));
        m_ui->w_NomeSocial->setText(social != nome ? QStringLiteral("Nome Social:") + social : QString());
    } else {
        m_ui->w_NomeSocial->clear();
        m_ui->w_NomeSocial->setStyleSheet(QString());
    }
    const QString alerta = q.fieldByName(QLatin1String("CORONAVIRUS"))->asString().trimmed();
    m_ui->ImagePulmao->setVisible(alerta == QLatin1String("S"));
    m_ui->ImageCovid->setVisible(alerta == QLatin1String("C"));
    if (alerta == QLatin1String("S")) {
        m_ui->w_CoronaVirus->setStyleSheet(QStringLiteral("color: black;"));
        m_ui->w_CoronaVirus->setText(QStringLiteral("Paciente Sintomático Respiratório"));
    } else if (alerta == QLatin1String("C")) {
        m_ui->w_CoronaVirus->setStyleSheet(QStringLiteral("color: red;"));
        m_ui->w_CoronaVirus->setText(QStringLiteral("Covid-19"));
    } else {
        m_ui->w_CoronaVirus->setStyleSheet(QStringLiteral("color: black;"));
        m_ui->w_CoronaVirus->clear();
    }
    const QString paciente = q.fieldByName(QLatin1String("CODIGOPAC"))->asString().trimmed();
    // Another patient: the lists show the new attendance only.
    if (paciente != m_codigoPac) limpaTudoDoPaciente();
    // Stored only after the comparison above, which needs the previous patient to know whether the
    // widened lists have to be narrowed again.
    m_codigoPac = paciente;
    MostraFotoPaciente(m_codigoPac);
    return true;
}

// Empties the header and forgets the patient, so that nothing on screen names the attendance read
// before.
void TCad_Enfermagem::limpaCabecalho()
{
    m_ui->w_NomePaciente->clear();
    m_ui->w_NomeSocial->clear();
    m_ui->w_NomeSocial->setStyleSheet(QString());
    m_ui->w_CoronaVirus->clear();
    m_ui->ImagePulmao->hide();
    m_ui->ImageCovid->hide();
    m_ui->ImageFoto->clear();
    // MostraFotoPaciente skips a patient it has already shown. Forgetting the code makes it load
    // the picture again if the same patient comes back.
    m_pacienteFoto.clear();
    // With no code, a widened list asks for patient -1 and the history is not loaded.
    m_codigoPac.clear();
}

// Empties the pages when the number names no attendance. It closes Evolucao, so w_PacienteChange
// saves a pending row before coming here.
void TCad_Enfermagem::limpaPaginas()
{
    limpaTudoDoPaciente();
    Evolucao->close();
    Lista->close();
    Avaliacao->fecha();
    Extras->limpa();
    if (!BancoImagens1->tipo().isEmpty()) BancoImagens1->AbreImagens(QString());
    DataSourceStateChange();
}

void TCad_Enfermagem::MostraFotoPaciente(const QString& codigoPac)
{
    if (codigoPac == m_pacienteFoto) return;
    // Noted before the picture is fetched, so a patient without one, or a failed read, is not
    // tried again at each key typed in the number.
    m_pacienteFoto = codigoPac;
    QImage foto;
    try {
        foto = receita::imagemBanco(QStringLiteral("paciente") + codigoPac, QStringLiteral("FOTO"));
    } catch (const db::Error&) {
        // Without the image database the header shows no photo.
    }
    if (foto.isNull()) {
        m_ui->ImageFoto->clear();
        m_ui->ImageFoto->setText(QStringLiteral("Sem foto"));
        m_ui->ImageFoto->setAlignment(Qt::AlignCenter);
    } else {
        m_ui->ImageFoto->setPixmap(QPixmap::fromImage(foto));
    }
}

// Runs for each character typed: for 123 it looks up 1, 12 and then 123. It refreshes only the
// header and the evolution list; the other pages wait until the field is left.
void TCad_Enfermagem::w_PacienteChange()
{
    // The row being written belongs to the attendance it was begun on: it is saved first.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
    const QString texto = m_ui->w_Paciente->text().trimmed();
    if (texto.isEmpty()) {
        limpaPaginas();
        limpaCabecalho();
        return;
    }
    // No message here, since a number still being typed often names no attendance.
    if (!BuscaPaciente(texto, false)) {
        // Never the previous attendance's evolutions under a number that is not one.
        limpaPaginas();
        return;
    }
    reabreEvolucao();
}

// Completes the load when the field is left: here a number that is not found is reported, and the
// page in view is read in full.
void TCad_Enfermagem::w_PacienteExit()
{
    const QString texto = m_ui->w_Paciente->text().trimmed();
    if (texto.isEmpty()) return;
    if (!BuscaPaciente(texto, true)) {
        limpaPaginas();
        return;
    }
    Extras->avisaPaciente(m_codigoPac);
    PageControl1Change();
}

// The common end of both ways of choosing an attendance. Zero or less means that nothing was
// chosen and leaves the window as it is.
void TCad_Enfermagem::EscolheAtendimento(double codigoCPS)
{
    if (codigoCPS <= 0) return;
    // setText does not emit textEdited, so the two handlers are called below in the order typing
    // would run them.
    m_ui->w_Paciente->setText(QString::number(static_cast<qint64>(codigoCPS)));
    w_PacienteChange();
    m_ui->w_Paciente->setFocus();
    w_PacienteExit();
}

void TCad_Enfermagem::SB2Click() { EscolheAtendimento(escolheDoPaciente ? escolheDoPaciente() : 0.0); }

// Like SB2Click, but after a choice on the map the focus goes on to the list of the page, if it
// has one.
void TCad_Enfermagem::SpeedButton1Click()
{
    const double codigo = escolheDoMapa ? escolheDoMapa() : 0.0;
    if (codigo <= 0) return;
    EscolheAtendimento(codigo);
    if (QWidget* lista = listaDaPagina()) lista->setFocus();
}

// ---------------------------------------------------------------- page loading

namespace {

// Finds the profession row for the page in view. The result points into the static table, so it
// may be kept; null means that the page shows no evolutions, and callers must test for it.
const CadEnfProfissao* cadEnfProfissao(const QWidget* pagina, const QWidget* subEnf, const QWidget* subMed)
{
    // The nursing sub-pages that show no evolutions: the assessment and the scale charts.
    if (cadEnfNome(pagina, "TabEnfermagem") && (cadEnfNome(subEnf, "Avaliacoes") || cadEnfNome(subEnf, "TabEscalas"))) return nullptr;
    // Sub-pages marked so (the wound map, the clinical grids, the exams, the device control) show none either.
    const QWidget* sub = cadEnfNome(pagina, "TabEnfermagem") ? subEnf : cadEnfNome(pagina, "TabMedica") ? subMed : nullptr;
    // A component marks its page with this property, so a new page without evolutions needs no
    // entry here. Unmarked, it would fall to the general row of its main page and show those
    // entries.
    if (sub && sub->property("semEvolucao").toBool()) return nullptr;
    for (const auto& p : kCadEnfProfissoes) {
        if (!cadEnfNome(pagina, p.pagina)) continue;
        // A row without a sub-page accepts whatever is left, which works only because the specific
        // rows come first in the table.
        if (!p.subpagina) return &p;
        const QWidget* sub = cadEnfNome(pagina, "TabEnfermagem") ? subEnf : subMed;
        if (cadEnfNome(sub, p.subpagina)) return &p;
    }
    return nullptr;
}

}  // namespace

// An empty text means that the page has no evolutions; EvolucaoAfterInsert then leaves TIPO unset.
QString TCad_Enfermagem::tipoDaPagina() const
{
    const CadEnfProfissao* p = cadEnfProfissao(m_ui->PageControl1->currentWidget(), m_ui->TabEnfermagem2->currentWidget(),
                                               m_ui->PageControl4->currentWidget());
    return p ? QLatin1String(p->tipo) : QString();
}

// The rights are asked for this program, so the same button may be allowed on one page and refused
// on another. Pages without evolutions use the window's own program.
QString TCad_Enfermagem::programaDaPagina() const
{
    const CadEnfProfissao* p = cadEnfProfissao(m_ui->PageControl1->currentWidget(), m_ui->TabEnfermagem2->currentWidget(),
                                               m_ui->PageControl4->currentWidget());
    return p ? QString::fromUtf8(p->programa) : ProgramaDaJanela(this);
}

// Prepares the dataset for a filter and a type but leaves it closed; the caller decides whether to
// open it. A pending row has to be saved before, because the select cannot change while it is
// open.
void TCad_Enfermagem::poeFiltro(const QString& linha, const QString& tipo)
{
    Evolucao->close();
    Evolucao->setSqlLine(3, linha);
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), m_ui->w_Paciente->text().trimmed().toLongLong());
    Evolucao->setParam(QStringLiteral("TIPO"), tipo);
    // A list widened to the whole patient stays widened when read again (after a save, a page change).
    const listasevolucao::CaixaTudo* c = listasevolucao::caixaDoTipo(tipo);
    const QWidget* lista = listaDaPagina();
    // The type alone does not tell the page: '7' is used by the annotations and the control sheet,
    // and '2' by three physicians' pages. Comparing the list as well keeps a ticked box from
    // widening a page it does not belong to.
    if (!c || !lista || lista->objectName() != QLatin1String(c->lista)) return;
    auto* caixa = controle<QCheckBox>(c->caixa);
    if (!caixa || !caixa->isChecked()) return;
    // Replaces the line set above. CODIGOPAC can be bound only after this, as the parameter is
    // used by the widened line and not by the page's own filter.
    Evolucao->setSqlLine(3, listasevolucao::linhaTudoDoPaciente(*c));
    // A header naming no patient selects none.
    Evolucao->setParam(QStringLiteral("CODIGOPAC"), m_codigoPac.isEmpty() ? -1 : m_codigoPac.toLongLong());
}

// The same for ticking and unticking: poeFiltro reads the state of the box when the list is opened
// again, so the box itself is not needed here.
void TCad_Enfermagem::TudodoPacienteClick(QCheckBox*)
{
    // The list is read again: what is being written is saved first, as on a page change.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
    Evolucao->close();
    if (m_ui->w_Paciente->text().trimmed().isEmpty()) {
        DataSourceStateChange();
        return;
    }
    reabreEvolucao();
}

// Offers the procedures that the insurer of this attendance lets the user charge by button, on
// both nursing pages at once.
void TCad_Enfermagem::preencheBotoesProcedimento()
{
    for (const char* prefixo : {"btEnfermagem", "BtAnotacao"})
        for (int n = 1; n <= 10; ++n)
            if (auto* b = controle<QPushButton>(QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(n).toLatin1().constData())) {
                // All buttons are cleared before the insurer is looked up, so none of the previous
                // attendance's procedures stays clickable if the query finds nothing or the new
                // list is shorter.
                b->hide();
                b->setToolTip(QString());
                b->setProperty("tag", 0);
            }
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), m_ui->w_Paciente->text().trimmed().toLongLong());
    q.open();
    if (q.isEmpty()) return;
    const QList<cobrancaproc::Botao> botoes = cobrancaproc::ProcedimentosDoConvenio(q.field(0)->asInteger(), 10);
    for (const char* prefixo : {"btEnfermagem", "BtAnotacao"})
        for (int n = 1; n <= botoes.size(); ++n)
            if (auto* b = controle<QPushButton>(QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(n).toLatin1().constData())) {
                // Buttons count from 1 and the list from 0. With three procedures, buttons 1 to 3
                // show and 4 to 10 stay hidden.
                const cobrancaproc::Botao& bt = botoes[n - 1];
                b->setText(bt.codigo);
                // The code as a number; a code that is not a plain number becomes 0, and the click
                // then does nothing.
                b->setProperty("tag", bt.codigo.toLongLong());
                b->setToolTip(bt.dica);
                b->show();
            }
}

// Charges the procedure of the button to the attendance, dated by the evolution in view. For a new
// evolution it saves the entry first, charges, and then notes the procedure in the text; for one
// already saved it only charges.
void TCad_Enfermagem::BtAnotacao1Click(QPushButton* botao)
{
    const qint64 tag = botao->property("tag").toLongLong();
    if (tag == 0) return;
    // The charge takes its date and time from the evolution, so there must be one with DATAHORA
    // filled in.
    if (!Evolucao->active() || regra::campo(Evolucao, "DATAHORA")->isNull()) {
        ui::information(QStringLiteral("Favor adicionar primeiro uma evolução!"));
        return;
    }
    const int cps = m_ui->w_Paciente->text().trimmed().toInt();
    if (!cobrancaproc::ConvenioCobraPorBotao(cps)) return;
    exigeDireito("INCLUIR");
    // A new evolution is saved before the charge, so that a refused save leaves no charge behind.
    const bool nova = Evolucao->state() == db::State::Insert;
    if (nova) {
        gravaEvolucao();
        // Anything other than Browse means that the entry is not stored, so nothing is charged.
        if (Evolucao->state() != db::State::Browse) return;
    }
    const cobrancaproc::Procedimento p = cobrancaproc::DoTag(tag);
    const QString nome = cobrancaproc::Lanca(cps, p, regra::campo(Evolucao, "DATAHORA")->asDateTime(), profissionalDoUsuario());
    if (nova) {
        // Noted on the evolution just saved, keeping its text as written (fonts and colours).
        Evolucao->edit();
        regra::poe(Evolucao, "CONTEUDO", cobrancaproc::AnotaNoTexto(regra::tx(Evolucao, "CONTEUDO"), p.grupoSus + p.codigoAmb +
                                                                                                       QLatin1Char('-') + nome));
        // This second save passes through the hooks again, so the edit rules and the confirmation
        // of the user apply to the note as well.
        gravaEvolucao();
    }
    ui::information(QStringLiteral("Cobrança Efetuada com sucesso!"));
}

void TCad_Enfermagem::limpaTudoDoPaciente()
{
    for (const auto& c : listasevolucao::kCaixasTudo)
        if (auto* caixa = controle<QCheckBox>(c.caixa)) {
            // Signals are blocked so that unticking has no effect beyond the box; whoever calls
            // this opens or closes the list afterwards.
            const QSignalBlocker b(caixa);
            caixa->setChecked(false);
        }
}

// Reads the list of the page in view again with its own filter. On a page without evolutions it
// changes nothing, so callers that need an open dataset test its state afterwards.
void TCad_Enfermagem::reabreEvolucao()
{
    const CadEnfProfissao* p = cadEnfProfissao(m_ui->PageControl1->currentWidget(), m_ui->TabEnfermagem2->currentWidget(),
                                               m_ui->PageControl4->currentWidget());
    if (!p) return;
    poeFiltro(*p->filtro, QLatin1String(p->tipo));
    Evolucao->open();
    DataSourceStateChange();
}

// The one place where a page is loaded: it saves the pending row, closes the dataset, loads the
// component pages and then opens the evolutions under the filter of the page. It is also called
// directly when the number field is left, without any tab having changed.
void TCad_Enfermagem::PageControl1Change()
{
    if (m_ui->w_Paciente->text().trimmed().isEmpty()) {
        if (m_ui->PageControl1->currentWidget() == m_ui->TabMedica && m_ui->PageControl4->currentWidget() == Medicos->TabDrogasContinuas) {
            // The continuous drugs are listed for an attendance: without one
            // the sub-page goes back to "Evolução Médica".
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Necessário informar o número do prontuário"));
            // Without the blocker, going back to the tab would run this method again and bring up
            // the second message. The colour of the tab is then set by hand, as the signal did not
            // run.
            const QSignalBlocker b(m_ui->PageControl4);
            m_ui->PageControl4->setCurrentWidget(m_ui->TabSheet4);
            Medicos->DestacaAbaMedica();
            return;
        }
        // Shown once for each value of the number field, so that moving through the tabs without a
        // patient does not repeat it.
        if (!m_avisouSemPaciente) {
            m_avisouSemPaciente = true;
            ui::showMessage(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione um Paciente"));
        }
        m_ui->w_Paciente->setFocus();
        return;
    }
    // If the save is refused, gravaEvolucao throws and nothing below runs, so the row being
    // written is neither closed nor replaced.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) gravaEvolucao();
    DestacaAbaPrincipal();
    if (m_ui->PageControl1->currentWidget() == m_ui->TabEnfermagem) DestacaAbaEnfermagem();
    Evolucao->close();
    m_ui->PanelBottom->show();
    const CadEnfProfissao* p = cadEnfProfissao(m_ui->PageControl1->currentWidget(), m_ui->TabEnfermagem2->currentWidget(),
                                               m_ui->PageControl4->currentWidget());
    // Comes before the test below, since pages without evolutions have to be loaded too.
    carregaOutrasPaginas();
    if (!p) {
        // The record buttons write evolutions: a page that shows none has no use for them.
        poeFiltro(kCadEnfF0, QString());
        m_ui->PanelBottom->hide();
        DataSourceStateChange();
        return;
    }
    poeFiltro(*p->filtro, QLatin1String(p->tipo));
    if (m_ui->PageControl1->currentWidget() == m_ui->TabEnfermagem) preencheBotoesProcedimento();
    // The right is asked for the program of the page in view, so it replaces what regrasDeDireito
    // set for the window as a whole.
    const bool temDireito = ChecaAcessoPrograma(QString::fromUtf8(p->programa), 0, 0, 0, QStringLiteral("P"));
    // Where the table names no panel, the page stays readable and only the record buttons are
    // disabled.
    if (p->painel) controle<QWidget>(p->painel)->setVisible(temDireito);
    m_ui->PanelBottom->setEnabled(temDireito);
    Evolucao->open();
    DataSourceStateChange();
}

namespace {

// The active tab's text in the marking colour, the others in the bar's own.
void cadEnfDestaca(QTabWidget* paginas)
{
    QTabBar* barra = paginas->tabBar();
    // The other tabs are set as well on each call, which takes the mark off the tab that was
    // active before.
    for (int i = 0; i < barra->count(); ++i)
        barra->setTabTextColor(i, i == paginas->currentIndex() ? QColor(0, 0, 160) : barra->palette().color(QPalette::WindowText));
}

}  // namespace

void TCad_Enfermagem::DestacaAbaPrincipal() { cadEnfDestaca(m_ui->PageControl1); }

void TCad_Enfermagem::DestacaAbaEnfermagem() { cadEnfDestaca(m_ui->TabEnfermagem2); }

// Steps from the main page down to the current sub-page and looks that up in kCadEnfControles. The
// result is null on a page without evolutions, so callers test it.
QWidget* TCad_Enfermagem::editorDaPagina() const
{
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    if (pagina == m_ui->TabEnfermagem) pagina = m_ui->TabEnfermagem2->currentWidget();
    else if (pagina == m_ui->TabMedica) pagina = m_ui->PageControl4->currentWidget();
    for (const auto& c : kCadEnfControles)
        if (cadEnfNome(pagina, c.pagina)) return controle<QWidget>(c.editor);
    return nullptr;
}

// The list counterpart of editorDaPagina; poeFiltro also uses it to recognise the page a widening
// box belongs to.
QWidget* TCad_Enfermagem::listaDaPagina() const
{
    QWidget* pagina = m_ui->PageControl1->currentWidget();
    if (pagina == m_ui->TabEnfermagem) pagina = m_ui->TabEnfermagem2->currentWidget();
    else if (pagina == m_ui->TabMedica) pagina = m_ui->PageControl4->currentWidget();
    for (const auto& c : kCadEnfControles)
        if (cadEnfNome(pagina, c.pagina)) return controle<QWidget>(c.lista);
    return nullptr;
}

bool TCad_Enfermagem::noMedicoDiarista() const
{
    return m_ui->PageControl1->currentWidget() == m_ui->TabMedica && m_ui->PageControl4->currentWidget() == m_ui->TabSheet19;
}

// ---------------------------------------------------------------- rights

bool TCad_Enfermagem::direito(const char* coluna) const { return DireitoPrograma(programaDaPagina(), coluna); }

// Stops the action when the right is missing. Callers get no result to test: they count on
// db::abort not returning. A column other than INCLUIR or EXCLUIR is reported as a change.
void TCad_Enfermagem::exigeDireito(const char* coluna)
{
    if (direito(coluna)) return;
    const QString c = QLatin1String(coluna);
    const ui::RecordWindow::Action acao = c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change;
    ui::warning(ui::RecordWindow::refusal(acao));
    db::abort();
}

// ---------------------------------------------------------------- record panel

void TCad_Enfermagem::DataSourceStateChange()
{
    const db::State estado = Evolucao->state();
    const bool navegando = estado == db::State::Browse;
    // True only outside an edit, so navigation, copying, changing and deleting are disabled while
    // a row is being written and the user cannot leave it unnoticed.
    const bool temLinha = navegando && !Evolucao->isEmpty();
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(temLinha);
    // The right belongs to the page in view, so it is asked again at each change and not once for
    // the window.
    const bool incluir = navegando && direito("INCLUIR");
    m_ui->Incluir->setEnabled(incluir);
    m_ui->Copiar->setEnabled(incluir && temLinha);
    m_ui->Alterar->setEnabled(temLinha && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(temLinha && direito("EXCLUIR"));
    const bool editando = estado == db::State::Insert || estado == db::State::Edit;
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
    if (estado == db::State::Insert) m_ui->Estado->setText(QStringLiteral("Incluindo..."));
    else if (estado == db::State::Edit) m_ui->Estado->setText(QStringLiteral("Editando..."));
    else if (navegando) m_ui->Estado->setText(QStringLiteral("Navegando..."));
}

// The page filters list the newest entry first, so tag 1 goes to the most recent one and 4 to the
// oldest.
void TCad_Enfermagem::Button1Click(int tag)
{
    if (!Evolucao->active()) return;
    switch (tag) {
    case 1: Evolucao->first(); break;
    case 2: Evolucao->prior(); break;
    case 3: Evolucao->next(); break;
    default: Evolucao->last(); break;
    }
}

// Starts a new entry. The checks on the attendance and the initial values come from
// EvolucaoBeforeInsert and EvolucaoAfterInsert, which append runs.
void TCad_Enfermagem::ActIncluirExecute()
{
    exigeDireito("INCLUIR");
    if (m_ui->w_Paciente->text().trimmed().isEmpty()) {
        ui::information(QStringLiteral("Aviso: Necessário informar o prontuário do Paciente"));
        m_ui->w_Paciente->setFocus();
        return;
    }
    // On a page without evolutions this leaves the dataset closed, and the test of the state below
    // then ends the method.
    if (!Evolucao->active()) reabreEvolucao();
    // A second press while a row is being written adds nothing.
    if (Evolucao->state() != db::State::Browse) return;
    Evolucao->append();
    // Only after the append, since the admission text is put into the pending row.
    if (noMedicoDiarista()) ofereceAdmissao();
    if (QWidget* editor = editorDaPagina()) editor->setFocus();
}

void TCad_Enfermagem::ofereceAdmissao()
{
    const qint64 codigo = m_ui->w_Paciente->text().trimmed().toLongLong();
    db::Query conta(SGBD()->Fatura, Transacao);
    // Counts the physicians' entries of the attendance under TIPO '2', whichever of the sub-pages
    // they came from, so the offer is made for the first one only.
    conta.setSql(QStringLiteral("SELECT COUNT(*) AS QUANT FROM EVOLUCAOENF WHERE CODIGOCPS = :CODIGOCPS AND TIPO = '2'"));
    conta.setParam(QStringLiteral("CODIGOCPS"), codigo);
    conta.open();
    if (conta.field(0)->asInteger() != 0) return;
    db::Query admissao(SGBD()->Fatura, Transacao);
    // The newest admission, by INDICE. The order of the columns is the order in which the six
    // sections are handed to TextoAdmissao, from field 0 to 5.
    admissao.setSql(QStringLiteral("SELECT FIRST 1 MOTIVO, HISTORICO, USOMEDICACAO, SUSPEITADIAG, PLANODIAG, PLANOTERAP FROM ADMISSAOMEDICA "
                                   "WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC"));
    admissao.setParam(QStringLiteral("CODIGOCPS"), codigo);
    admissao.open();
    if (admissao.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Deseja Copiar Admissão para Primeira Evolução?"))) return;
    QString secoes[6];
    // The sections are stored as rich text and are reduced to plain text before they are joined.
    for (int i = 0; i < 6; ++i) secoes[i] = core::TextoDoRTF(admissao.field(i)->asString(), false);
    const QString texto = evolucaoenf::TextoAdmissao(secoes);
    if (!texto.isEmpty()) regra::poe(Evolucao, "CONTEUDO", texto);
}

// Opens the selected entry for editing; EvolucaoBeforeEdit may still refuse it, and the editor
// then does not get the focus.
void TCad_Enfermagem::ActEditarExecute()
{
    exigeDireito("ALTERAR");
    if (!Evolucao->active() || Evolucao->isEmpty()) return;
    Evolucao->edit();
    if (QWidget* editor = editorDaPagina()) editor->setFocus();
}

void TCad_Enfermagem::ExcluirClick()
{
    exigeDireito("EXCLUIR");
    if (!Evolucao->active() || Evolucao->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    // Kept before the removal: once the row is gone the dataset stands on another one, and
    // AtualizaVisitas needs the number of the deleted entry.
    const int evolucao = Evolucao->fieldByName(QLatin1String("EVOLUCAO"))->asInteger();
    {
        // The visit the entry held leaves the account with it, in the same unit.
        db::TransactionUnit unidade(Transacao);
        Evolucao->remove();
        visita::AtualizaVisitas(SGBD()->Fatura, Transacao, evolucao, false, 0);
        // Reached only when both the entry and its visit were dealt with; if either step fails,
        // neither is stored.
        unidade.store();
    }
    Evolucao->last();
}

// The professional linked to the logged user, or 0 when the user has no row.
int TCad_Enfermagem::profissionalDoUsuario() const
{
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QLatin1String("MEDICO"))->asInteger();
}

// The common way of saving a pending row, used by the buttons and by every change of page,
// attendance or window. It commits the editor, posts the entry with its visit in one unit and
// reads the list again. On failure it throws, so code placed after a call runs only once the row
// is stored.
void TCad_Enfermagem::gravaEvolucao()
{
    // The rich-text editor writes what it holds before the row is saved.
    if (auto* editor = qobject_cast<ui::DBRichEdit*>(editorDaPagina()); editor && editor->isPending()) editor->commit();
    // Read before the post, which takes the dataset back to Browse and loses the difference
    // between a new and a changed entry.
    const bool inserindo = Evolucao->state() == db::State::Insert;
    const int profissional = profissionalDoUsuario();
    visita::Resultado cobranca;
    // A copy of what was typed, taken while the row is still pending, for the case in which the
    // post succeeds and the visit fails.
    const db::DataSet::PendingEdit digitado = Evolucao->pendingEdit();
    try {
        // The entry and the professional's visit of its day commit together.
        db::TransactionUnit unidade(Transacao);
        // Runs EvolucaoBeforePost, which may ask for the user's password or refuse the save.
        Evolucao->post();
        cobranca = visita::AtualizaVisitas(SGBD()->Fatura, Transacao, Evolucao->fieldByName(QLatin1String("EVOLUCAO"))->asInteger(),
                                           true, profissional, visita::PrecoPelaConta);
        unidade.store();
    } catch (...) {
        // Nothing was stored: the entry goes back to what was typed.
        if (Evolucao->active() && Evolucao->state() == db::State::Browse && digitado.valid()) {
            // A post that was refused leaves the row pending and needs no repair. Here the post
            // had passed and the unit was undone, so the dataset is in Browse with an entry that
            // does not exist in the database, and the typed values are put back into an open edit.
            try {
                Evolucao->resumeEdit(digitado);
            } catch (...) {
                // A failure of the repair is only logged, so that the error which caused it is the
                // one thrown below.
                os::logSwallowed("TCad_Enfermagem retoma evolucao");
            }
        }
        throw;
    }
    // The warnings wait until the unit is finished; the entry is already stored whatever they say.
    if (cobranca.semProfissional) ui::warning(QStringLiteral("Usuário sem vinculo profissional."));
    if (const QString aviso = visita::MensagemSemParteAberta(cobranca); !aviso.isEmpty()) ui::warning(aviso);
    const db::Bookmark marca = Evolucao->bookmark();
    // Read again from the database so that the entry takes its place by date, with the author's
    // name and the calculated fields.
    Evolucao->close();
    Evolucao->open();
    // The order is newest first, so a new entry is looked for at the top; a changed one is found
    // by its bookmark.
    if (inserindo) Evolucao->first();
    else Evolucao->gotoBookmark(marca);
}

void TCad_Enfermagem::ActGravarExecute()
{
    // No save while a signature is under way.
    if (assinando) return;
    const db::State estado = Evolucao->state();
    if (estado != db::State::Insert && estado != db::State::Edit) return;
    // Asked for by the kind of save: a user who may include but not change can still store a new
    // entry.
    exigeDireito(estado == db::State::Insert ? "INCLUIR" : "ALTERAR");
    // Only a warning, given before the save; the entry is stored whatever the number of days.
    if (regra::tx(Evolucao, "TIPO") == QLatin1String("2")) avisaDiasAutorizados();
    gravaEvolucao();
    // The saved row stays in sight; the focus never falls back on the attendance number.
    if (QWidget* lista = listaDaPagina()) lista->setFocus();
    // After the save, because it reads the stored rows and not the one on screen.
    avisaSepse();
}

// Warns when the stay, counted up to the date of the entry, is longer than the days authorised
// plus the extensions. It applies only to attendances with codigoPla 3.
void TCad_Enfermagem::avisaDiasAutorizados()
{
    const Atendimento a = leAtendimento(m_ui->w_Paciente->text());
    if (!a.achado || a.codigoPla != 3) return;
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringLiteral("SELECT SUM(DIARIAS) AS DIARIAS FROM PRORROGACAO WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), m_ui->w_Paciente->text().trimmed().toLongLong());
    q.open();
    const int prorrogados = q.field(0)->asInteger();
    // Counted by calendar dates without the time: from 23:00 on the 8th to 01:00 on the 10th it
    // gives 2 days.
    const int internados = static_cast<int>(a.inicio.date().daysTo(regra::data(Evolucao, "DATAHORA").date()));
    // With 5 days and an extension of 3 the limit is 8: an entry on day 8 passes silently and one
    // on day 9 brings the warning.
    if (a.diaria + prorrogados < internados) ui::warning(evolucaoenf::AvisoDiasAutorizados(a.diaria, prorrogados, internados));
}

// Evaluates the newest row of TIPO '7' of the attendance, whichever page was just saved. Saving a
// physician's entry can therefore bring up the warning again for signs recorded earlier.
void TCad_Enfermagem::avisaSepse()
{
    db::Query q(SGBD()->Fatura, Transacao);
    q.setSql(QStringLiteral("SELECT FIRST 1 TEMPERATURA, FR, FC, PAS, SO2, DIURESE, SONOLENCIA, CONFUSAOMENTAL, AGITACAO, COMA, DISPNEIA, "
                            "NECESSITAO2 FROM EVOLUCAOENF WHERE CODIGOCPS = :CODIGOCPS AND TIPO = '7' ORDER BY DATAHORA DESC"));
    q.setParam(QStringLiteral("CODIGOCPS"), m_ui->w_Paciente->text().trimmed().toLongLong());
    q.open();
    if (q.isEmpty()) return;
    evolucaoenf::SinaisSepse s;
    s.temperatura = cadEnfNumero(&q, "TEMPERATURA");
    s.fc = cadEnfNumero(&q, "FC");
    s.fr = cadEnfNumero(&q, "FR");
    s.so2 = cadEnfNumero(&q, "SO2");
    s.pas = cadEnfNumero(&q, "PAS");
    // One finding marked "S" is enough, and several count the same as one.
    for (const char* c : {"SONOLENCIA", "CONFUSAOMENTAL", "AGITACAO", "COMA", "DISPNEIA", "NECESSITAO2"})
        if (q.fieldByName(QLatin1String(c))->asString().trimmed() == QLatin1String("S")) s.algumAchado = true;
    // The warning needs an indicator of at least 2; the list shows the same indicator for each row
    // in SEPSE1.
    if (evolucaoenf::IndicadorSepse(s) >= 2) ui::warning(QStringLiteral("Indicação de rota septe"));
}

void TCad_Enfermagem::ActCancelarExecute()
{
    // Read before the cancel, which returns the dataset to Browse; it is needed below to tell a
    // dropped new entry from a dropped change.
    const db::State estado = Evolucao->state();
    if (estado != db::State::Insert && estado != db::State::Edit) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Buttons::YesNo) ==
        ui::Answer::No)
        return;
    // The editor gives up its unsaved text first, so that it does not write it back into the row
    // during the cancel.
    if (auto* editor = qobject_cast<ui::DBRichEdit*>(editorDaPagina())) editor->reset();
    Evolucao->cancel();
    if (estado == db::State::Insert) Evolucao->last();
    if (QWidget* lista = listaDaPagina()) lista->setFocus();
}

// Makes a new entry of today from the text of the selected one and saves it at once. The rules for
// new entries apply, and the copy belongs to the logged user and not to the author of the
// original.
void TCad_Enfermagem::CopiarClick()
{
    exigeDireito("INCLUIR");
    if (!Evolucao->active() || Evolucao->isEmpty() || Evolucao->state() != db::State::Browse) return;
    // Taken before the append, because from then on the fields belong to the new row.
    const QVariant conteudo = Evolucao->fieldByName(QLatin1String("CONTEUDO"))->value();
    const QVariant tipoMed = Evolucao->fieldByName(QLatin1String("TIPOMED"))->value();
    Evolucao->append();
    regra::poe(Evolucao, "CONTEUDO", conteudo);
    // Replaces the value that EvolucaoAfterInsert derived from the current tab.
    regra::poe(Evolucao, "TIPOMED", tipoMed);
    regra::poe(Evolucao, "USER1", Sessao().UsuarioEmUso.toInt());
    gravaEvolucao();
    Evolucao->first();
    ui::warning(QStringLiteral("Cópia realizada com sucesso"));
}

// ---------------------------------------------------------------- rules of an evolution

void TCad_Enfermagem::EvolucaoBeforeInsert()
{
    // Asked here again although the buttons already check it, because an append can also come from
    // other code.
    if (!direito("INCLUIR")) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Sem acesso a Incluir Registro"));
    const Atendimento a = leAtendimento(m_ui->w_Paciente->text());
    // All conditions have to hold: the parameter is on, the plan is 7, the insurer's FROMCONVENIO
    // is 10 and the AIH is blank.
    if (LeParametro(QStringLiteral("BloquearAIH")) == QLatin1String("S") && a.codigoPla == 7 && a.fromConvenio == 10 &&
        a.aih.trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Não é possivel criar prescrição sem antes criar uma AIH \rPara o Paciente, Parametro: BloquearAIH"));
    if (!a.saida.isValid()) return;
    bool temPrazo = false;
    // After a discharge new entries are refused outright unless the installation sets a number of
    // days; a setting that is not a number counts as none.
    const int prazo = ValorInstalacao(QStringLiteral("chaves"), QStringLiteral("DiasInclusaoAposAltaInstalacao")).trimmed().toInt(&temPrazo);
    if (!temPrazo) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Impossível Incluir. Paciente c/ data de alta"));
    ui::warning(QStringLiteral("Cuidado com está inclusão. Paciente já se encontra de alta!"));
    // With a discharge on the 10th and 2 days allowed, the 12th is still accepted and the 13th is
    // refused. The warning above appears in both cases.
    if (a.saida.date().addDays(prazo) < QDate::currentDate()) db::abort();
}

// Fills in what the user does not type: key, attendance, dates, author, origin and the type that
// ties the entry to its page.
void TCad_Enfermagem::EvolucaoAfterInsert()
{
    // Cut to 20 characters here and the station address to 16; EvolucaoAfterEdit uses the same
    // limits.
    const QString versao = Arquivos::VersaoSistema.left(20);
    const QString ip = Arquivos::IPEstacao.left(16);
    regra::poe(Evolucao, "EVOLUCAO", ProximoCodigo(QStringLiteral("GEN_EVOLUCAO"), SGBD()->Fatura, Transacao));
    regra::poe(Evolucao, "CODIGOCPS", m_ui->w_Paciente->text().trimmed().toLongLong());
    // Taken once, so the date of the entry and the date of its creation are the same instant.
    const QDateTime agora = QDateTime::currentDateTime();
    regra::poe(Evolucao, "DATAHORA", agora);
    regra::poe(Evolucao, "DATA1", agora);
    regra::poe(Evolucao, "VERSAO", versao);
    regra::poe(Evolucao, "IP", ip);
    regra::poe(Evolucao, "IV", 0);
    regra::poe(Evolucao, "IMPRESSO", QStringLiteral("N"));
    regra::poe(Evolucao, "USER1", Sessao().UsuarioEmUso.toInt());
    const QString tipo = tipoDaPagina();
    if (!tipo.isEmpty()) regra::poe(Evolucao, "TIPO", tipo);
    if (tipo == QLatin1String("2")) {
        // The position of the tab becomes the TIPOMED that the filters look for: '0' for the main
        // list, '1' for TabSheet19 and '2' for TabSheet20. Moving these tabs would store entries
        // that their own page does not list.
        const int posicao = m_ui->PageControl4->currentIndex();
        regra::poe(Evolucao, "TIPOMED", QString::number(posicao));
        // The headings are proposed only on the main physicians' page; the other sub-pages start
        // with an empty text.
        if (ChaveInstalacao(QStringLiteral("ModeloEvolucaoMedicaInstalacao")) && m_ui->PageControl4->currentWidget() == m_ui->TabSheet4)
            regra::poe(Evolucao, "CONTEUDO",
                       QStringLiteral("ADMISSÃO/HISTÓRICO\r\r\rPROBLEMAS\r\r\rEVOLUÇÃO DIURNA\r\r\rEVOLUÇÃO NOTURNA\r\r\rEXAMES "
                                      "LABORATÓRIAIS/CULTURAS/BIOPSIAS\r\r\rEXAMES DE IMAGEM\r\r\rPROCEDIMENTOS REALIZADOS\r\r\rCONDUTAS"));
    }
    regra::poe(Evolucao, "SEPSE", QStringLiteral("N"));
    // Serves two ends: CONTEUDO is required and the sheet has no text of its own, and the filters
    // use this exact value to tell these rows from the annotations.
    if (m_ui->PageControl1->currentWidget() == Controles->Controle) regra::poe(Evolucao, "CONTEUDO", QStringLiteral("SINAIS VITAIS"));
}

// Checks a date as it is put into the field: not before the admission, not in the future unless
// the installation allows it, and not older than the time lock. An invalid date is left to the
// other checks.
void TCad_Enfermagem::EvolucaoDATAHORAValidate(const QDateTime& valor)
{
    if (!valor.isValid()) return;
    const Atendimento a = leAtendimento(m_ui->w_Paciente->text());
    if (a.inicio.isValid() && a.inicio > valor)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é permitido registro antes da data de admissão!"));
    // Covers an A_DATAFAT that may carry no time of day. With an admission at 10:05, an entry of
    // the same day at 09:30 is refused and one at 10:05 passes; comparing texts works because both
    // have two digits for hours and minutes.
    if (a.inicio.isValid() && valor.date() == a.inicio.date() && !a.hora.isEmpty() && valor.time().toString(QStringLiteral("hh:mm")) < a.hora)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é permitido registro antes do horario de admissão do paciente!"));
    const QDateTime agora = QDateTime::currentDateTime();
    if (!ChaveInstalacao(QStringLiteral("PermiteEvolucaoFuturaInstalacao")) && valor > agora)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é permitido evolução/anotação futura!"));
    const int dias = evolucaoenf::DiasTrava(diasT);
    // Inside the lock the date is accepted; what follows is only for dates that are too old.
    if (evolucaoenf::DentroDaTrava(valor, agora, dias)) return;
    const QString texto = evolucaoenf::MensagemTrava(dias, evolucaoenf::Acao::Incluir);
    if (!texto.isEmpty()) ui::error(texto);
    // The pending row goes as a whole, once the refused value is given back.
    QTimer::singleShot(0, this, ui::guarded([this] {
                           // The cancel waits for the event loop because this code runs inside the
                           // setting of a field of that same row. The state is tested again, as
                           // the row may have been cancelled or saved meanwhile.
                           if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) Evolucao->cancel();
                       }));
    db::abort();
}

// Applies to changes and deletions of an entry written by another user. The notice with both names
// is shown in either case; only EvolucaoEletro "S" lets the action go on.
void TCad_Enfermagem::regraDoAutor()
{
    const QString logado = Sessao().UsuarioEmUso.trimmed();
    // In Browse the value stored in the database is used; while a row is being written, the value
    // in the field.
    const QVariant autor = Evolucao->state() == db::State::Browse ? Evolucao->storedValue(QStringLiteral("USER1"))
                                                                   : Evolucao->fieldByName(QLatin1String("USER1"))->value();
    if (autor.toString().trimmed() == logado) return;
    db::Query nomes(SGBD()->Fatura, Transacao);
    nomes.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
    nomes.setParam(QStringLiteral("CODIGO"), autor.toInt());
    nomes.open();
    if (!nomes.isEmpty()) {
        db::Query eu(SGBD()->Fatura, Transacao);
        eu.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        eu.setParam(QStringLiteral("CODIGO"), logado.toInt());
        eu.open();
        ui::information(QStringLiteral("Atenção! Esse Registro não foi feito por você ") + eu.field(0)->asString().trimmed() +
                        QStringLiteral("\rEsse Registro foi feito pelo usuário ") + nomes.field(0)->asString().trimmed() +
                        QStringLiteral("\rImpossivel Alterar (4)"));
    }
    if (EvolucaoEletro != QLatin1String("S")) db::abort();
}

// Asks for the release code and tells whether it matches. Cancelling the question counts as a
// wrong code, and both texts are overwritten before the method returns.
bool TCad_Enfermagem::liberaPorCodigo()
{
    // The installation's release code, read from its setting when asked and
    // never kept; without one nothing unlocks an entry past the time lock.
    QString codigo = ValorInstalacao(QStringLiteral("evolucao"), QStringLiteral("codigoliberacao"));
    if (codigo.isEmpty()) return false;
    std::optional<QString> digitado = ui::inputBox(QStringLiteral("Senha"), QStringLiteral("Senha"), QString(), true);
    bool igual = false;
    if (digitado) {
        // Compared as UTF-8 by cadEnfIguais, so the time taken does not show how many characters
        // were right.
        igual = cadEnfIguais(digitado->toUtf8(), codigo.toUtf8());
        cadEnfApaga(*digitado);
    }
    cadEnfApaga(codigo);
    return igual;
}

// The checks run from the absolute ones to the one that can be lifted: right, attendance,
// signature, author and finally the time lock. Only the last can be passed with the release code,
// so it has to stay at the end.
void TCad_Enfermagem::EvolucaoBeforeEdit()
{
    if (!direito("ALTERAR")) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Sem acesso a Alterar Registro"));
    // A widened list also shows entries of the patient's other attendances; those may be read but
    // not changed from here.
    if (regra::tx(Evolucao, "CODIGOCPS") != m_ui->w_Paciente->text().trimmed())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Evolução somente para Leitura, pois não pertence a este atendimento"));
    // Any value in HASH means that the entry was signed, and a change would no longer agree with
    // the signature.
    if (!regra::tx(Evolucao, "HASH").trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente"));
    regraDoAutor();
    const int dias = evolucaoenf::DiasTrava(diasT);
    // An entry still inside the lock opens with no further question.
    if (evolucaoenf::DentroDaTrava(regra::data(Evolucao, "DATAHORA"), QDateTime::currentDateTime(), dias)) return;
    const QString texto = evolucaoenf::MensagemTrava(dias, evolucaoenf::Acao::Editar);
    // With a lock of 12 the refusal is final, and neither the question nor the release code below
    // is offered.
    if (dias == 12) regra::recusa(ui::MsgKind::Error, texto);
    if (!texto.isEmpty()) ui::error(texto);
    if (!ui::confirm(QStringLiteral("Deseja mesmo assim editar o prontuaário?"))) db::abort();
    // Both are needed past the lock: the user's confirmation and the installation's code.
    if (!liberaPorCodigo()) db::abort();
}

// Records who changed the entry, when, and from which version and station. The columns about its
// creation are left as they are.
void TCad_Enfermagem::EvolucaoAfterEdit()
{
    regra::poe(Evolucao, "USER2", Sessao().UsuarioEmUso.toInt());
    regra::poe(Evolucao, "DATA2", QDateTime::currentDateTime());
    regra::poe(Evolucao, "VERSAO1", Arquivos::VersaoSistema.left(20));
    regra::poe(Evolucao, "IP1", Arquivos::IPEstacao.left(16));
}

void TCad_Enfermagem::EvolucaoBeforeDelete()
{
    if (!direito("EXCLUIR")) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Sem acesso a excluir Registro"));
    // A discharge blocks deletion without exception; the days granted for late inclusion do not
    // apply here.
    if (leAtendimento(m_ui->w_Paciente->text()).saida.isValid())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Impossivel Excluir. Paciente c/ data de alta"));
    // Reads the stored value and not the field, so the test sees the signature as the database has
    // it.
    if (!Evolucao->storedValue(QStringLiteral("HASH")).toString().trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente"));
    if (regra::tx(Evolucao, "CODIGOCPS") != m_ui->w_Paciente->text().trimmed())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Evolução somente para Leitura, pois não pertence a este atendimento"));
    regraDoAutor();
    const int dias = evolucaoenf::DiasTrava(diasT);
    // Unlike an edit, a deletion past the lock cannot be released by the code: the message is
    // shown and the action ends.
    if (evolucaoenf::DentroDaTrava(regra::data(Evolucao, "DATAHORA"), QDateTime::currentDateTime(), dias)) return;
    const QString texto = evolucaoenf::MensagemTrava(dias, evolucaoenf::Acao::Excluir);
    if (!texto.isEmpty()) ui::error(texto);
    db::abort();
}

// The last step before a row is written: it confirms the user where the installation asks for it
// and then settles the author and the last editor.
void TCad_Enfermagem::EvolucaoBeforePost()
{
    if (!SolicitaSenha()) db::abort();
    const int logado = Sessao().UsuarioEmUso.toInt();
    // With both settings on, the confirmation in SolicitaSenha has already dealt with USER1, and
    // this step is left out. Otherwise the first save fills USER1 and later ones only USER2, so
    // the author does not change.
    if (!(EvolucaoEletro == QLatin1String("S") && ChaveInstalacao(QStringLiteral("ReautenticaEvolucaoInstalacao")))) {
        if (regra::nulo(Evolucao, "USER1")) regra::poe(Evolucao, "USER1", logado);
        else regra::poe(Evolucao, "USER2", logado);
    }
    // A new entry belongs to the logged user, whatever the lines above have put there.
    if (Evolucao->state() == db::State::Insert) regra::poe(Evolucao, "USER1", logado);
}

// Returns true when the save may go on: at once if the installation does not ask for confirmation
// or the page is not one of those below, otherwise only after the logged user has confirmed.
bool TCad_Enfermagem::SolicitaSenha()
{
    if (!ChaveInstalacao(QStringLiteral("ReautenticaEvolucaoInstalacao"))) return true;
    const QWidget* p = m_ui->PageControl1->currentWidget();
    if (p != m_ui->TabEnfermagem && p != m_ui->TabMedica && p != m_ui->TabNutricao && p != m_ui->TabFisio && p != m_ui->TabSSocial &&
        p != m_ui->TabTO)
        return true;
    const int logado = Sessao().UsuarioEmUso.toInt();
    // Where no confirmation function is set the result is 0, the same as a failed confirmation, so
    // the save is refused and not let through.
    const int quem = Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura(logado) : 0;
    if (quem == 0) return false;
    // A valid password of somebody else is refused too, so an entry is not stored under the
    // session of another user.
    if (quem != logado) {
        ui::warning(QStringLiteral("Usuário Logado no momento não é você. Favor entrar no sistema com sua senha"));
        return false;
    }
    // The device page calls this as well, with no evolution being written; the field is then left
    // alone.
    if (Evolucao->state() == db::State::Insert || Evolucao->state() == db::State::Edit) regra::poe(Evolucao, "USER1", quem);
    return true;
}

// Fills the calculated columns of a row from its own values. It runs for the rows of the list, so
// it makes no query.
void TCad_Enfermagem::EvolucaoCalcFields()
{
    db::Query* q = Evolucao;
    regra::poe(q, "Texto", evolucaoenf::PreviaTexto(regra::tx(q, "CONTEUDO")));
    regra::poe(q, "IMPRESSO1", regra::tx(q, "IMPRESSO").trimmed() == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não"));
    regra::poe(q, "NOMECONCIENCIA", evolucaoenf::NomeConsciencia(regra::tx(q, "CONCIENCIA")));
    const evolucaoenf::Fluidos f = evolucaoenf::LeFluidos(q);
    // Rounded to whole units because the field is an integer: 12.5 shows as 13.
    regra::poe(q, "TOTALDRENO", qRound64(f.drenos));
    regra::poe(q, "BALANCO", qRound64(evolucaoenf::Balanco(f)));
    // Signs that were not taken go in without a value, so that the score can tell them from a
    // measured zero.
    evolucaoenf::SinaisVitais s;
    s.fr = cadEnfNumero(q, "FR");
    s.so2 = cadEnfNumero(q, "SO2");
    s.temperatura = cadEnfNumero(q, "TEMPERATURA");
    s.pas = cadEnfNumero(q, "PAS");
    s.fc = cadEnfNumero(q, "FC");
    s.oxigenio = regra::tx(q, "NECESSITAO2").trimmed() == QLatin1String("S");
    s.consciencia = regra::tx(q, "CONCIENCIA");
    const std::optional<int> escore = evolucaoenf::EscoreNews(s);
    // Shows 0 when there is no score; COR receives the optional itself and can still tell a
    // missing score from a real 0.
    regra::poe(q, "TOTAL", escore.value_or(0));
    regra::poe(q, "COR", evolucaoenf::CorNews(escore));
    evolucaoenf::SinaisSepse sepse;
    sepse.temperatura = s.temperatura;
    sepse.fc = s.fc;
    sepse.fr = s.fr;
    sepse.so2 = s.so2;
    sepse.pas = s.pas;
    for (const char* c : {"SONOLENCIA", "CONFUSAOMENTAL", "AGITACAO", "COMA", "DISPNEIA", "NECESSITAO2"})
        if (regra::tx(q, c).trimmed() == QLatin1String("S")) sepse.algumAchado = true;
    // Built from the same signs and findings as in avisaSepse, so a change to one has to be made
    // in the other, or the list and the warning would disagree.
    regra::poe(q, "SEPSE1", evolucaoenf::IndicadorSepse(sepse));
}
