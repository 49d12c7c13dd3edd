/*
 * Drives the page on which the CPSSUSAIH rows of one attendance are searched, typed, checked,
 * saved and imported. CarregaAIH takes the attendance shown by DadosAtendimento(), loads its data
 * into m_regras and opens the rows; m_fonte then announces record, field and state changes, which
 * mostraRegistro and estadoBotoes turn into texts and enabled buttons. Typing goes through the
 * bound edits or through entraEdicao and poeCampo, and BotaoSalvarClick leads it through the
 * checks to grava, which posts and reopens. Procedure lines, newborns and diagnoses are opened by
 * paginaMudou when their page is shown. Writes share TransFatura, and the multi-row passes are
 * wrapped in a TransactionUnit, stored whole or undone.
 */
#include "sus/FrLancaAIH.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <utility>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosProntuario.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "sus/ArquivoAutorizador.h"
#include "sus/RegrasAIH.h"
#include "ui_FrLancaAIH.h"

namespace {

// The constructor splits this list on single spaces to build the INSERT and the UPDATE, so a
// column added here is written by both. Each piece but the last must keep its trailing space:
// without it two names fuse into one, and a doubled space yields an empty column name in the SQL.
const char* const kAihColunas =
    "AIH_NUM_AIH CODIGOCPS INDICE AIH_IDENT AIH_APRES TRATAMENTO AIH_ENFER AIH_LEITO USER1 DATA1 AIH_ORG_EMISSOR AIH_PRONT "
    "AIH_DT_INT AIH_DT_SAI LOTE AIH_SEQ_AIH5 AIH_SIT AIH_DCIH AIH_NOME_RESP AIH_DOC_MED_SOLIC AIH_PROC_SOLIC AIH_CAR_INT "
    "AIH_DT_EMISS AIH_DOC_MED_RESP AIH_DOC_DIR_CLINICO AIH_PROC_REA AIH_CID_PRI AIH_CID_SEC AIH_CID_C_ASS AIH_CID_MOR "
    "AIH_MOT_COB AIH_N_VIVOS AIH_N_MORTOS AIH_QT_SAI_ALTA AIH_QT_SAI_TRANSF AIH_QT_SAI_OBITO AIH_CNPJ_EMPR AIH_AIH_ANT "
    "AIH_AIH_POS AIH_COD_AUT AIH_COD_AUT2 AIH_COD_AUT3 AIH_COD_AUT4 AIH_COD_AUT5 AIH_COD_AUT6 AIH_COD_AUT7 "
    "AIH_DOC_MED_AUTORIZADOR AIH_PRE_NATAL AIH_VINC_PREV AIH_PAC_NOME AIH_PAC_COD_LOGR AIH_PAC_LOGR AIH_PAC_NUMERO "
    "AIH_PAC_COMPL AIH_PAC_BAIRRO AIH_PAC_MUNICIPIO AIH_PAC_MUNICIPIO_ORIG AIH_PAC_UF AIH_PAC_CEP AIH_PAC_DT_NASC "
    "AIH_PAC_SEXO AIH_PAC_NACIO AIH_PAC_DOC AIH_PAC_CNS AIH_PAC_NOME_MAE AIH_PAC_TELEFONE AIH_PAC_RACA_COR "
    "AIH_MUDANCA_PROC AIH_CLINICA AIH_MODALIDADE AIH_CNAER AIH_CBOR AIH_LOTE AIH_VERSAO_CONSIST AIH_NEO_MESES "
    "AIH_NEO_PESO AIH_NEO_SAIDA AIH_LQ_QT_FILHOS AIH_LQ_CID_IND AIH_LQ_INSTR AIH_LQ_METODO1 AIH_LQ_METODO2 "
    "AIH_LQ_GESTANTE_ALTO_RISCO AIH_PAC_TIPO_DOC IP1 VERSAO1 USER2 DATA2 IP2 VERSAO2 JUSTIFICATIVA MED1 MED2";

// Required columns and the labels that name them when missing.
const std::pair<const char*, const char*> kAihExigidos[] = {
    {"CODIGOCPS", "C.P.S"},
    {"AIH_NUM_AIH", "Número AIH"},
    {"AIH_IDENT", "Tipo"},
    {"AIH_APRES", "Apresentação"},
    {"AIH_ORG_EMISSOR", "Órgão Emissor"},
    {"AIH_PRONT", "Prontuário"},
    {"AIH_DT_INT", "Data Internação"},
    {"AIH_DT_SAI", "Data Saida"},
    {"AIH_SIT", "Situação"},
    {"AIH_NOME_RESP", "Responsável"},
    {"AIH_PROC_SOLIC", "Proc. Solicitado"},
    {"AIH_PROC_REA", "Proc. Realizado"},
    {"AIH_MOT_COB", "Motivo Saída/Perm."},
    {"AIH_PAC_NOME", "Nome"},
    {"AIH_PAC_COD_LOGR", "Cód Logradouro"},
    {"AIH_PAC_LOGR", "Logradouro"},
    {"AIH_PAC_MUNICIPIO", "Municipio"},
    {"AIH_PAC_UF", "UF"},
    {"AIH_PAC_CEP", "CEP"},
    {"AIH_PAC_DT_NASC", "Nascimento"},
    {"AIH_PAC_SEXO", "Sexo"},
    {"AIH_PAC_NACIO", "Nacionalidade"},
    {"AIH_PAC_RACA_COR", "Raça/Cor"},
};

// Masks of the typed fields (separators shown, not stored).
const std::pair<const char*, const char*> kAihMascaras[] = {
    {"AIH_NUM_AIH", "999999999999-9;0;_"},
    {"AIH_APRES", "99/9999;0;_"},
    {"AIH_DOC_MED_SOLIC", "999.999.999-99;0;_"},
    {"AIH_DOC_MED_RESP", "999.999.999-99;0;_"},
    {"AIH_DOC_MED_AUTORIZADOR", "999.999.999-99;0;_"},
    {"AIH_PROC_SOLIC", "99.99.99.999-9;0;_"},
    {"AIH_PROC_REA", "99.99.99.999-9;0;_"},
    {"AIH_CID_PRI", ">A999;0;_"},
    {"AIH_CID_SEC", ">A999;0;_"},
    {"AIH_LQ_CID_IND", ">A999;0;_"},
    {"AIH_CID_C_ASS", ">L999;0;_"},
    {"AIH_CID_MOR", ">L999;0;_"},
    {"AIH_CNPJ_EMPR", "99.999.999/9999-99;0;_"},
    {"AIH_PAC_CEP", "99.999-999;0;_"},
    {"AIH_PAC_NACIO", "999;0;_"},
};

// Reads a column as text without the caller checking anything first: a null, closed or empty
// dataset, an unknown column and a NULL value all give an empty string. The text is not trimmed,
// so callers that compare or measure it trim it themselves.
QString aihFrTexto(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asString() : QString();
}

// Runs a one-value query and returns the first column of its first row, or a null QVariant when no
// row comes back. Parameters are keyed by name without the colon. Callers convert the result
// directly, so a missing row turns into an empty text or a zero in their hands.
QVariant aihFrValor(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// Puts things back on every way out of a block (the import's restore).
class AihAoSair {
public:
    explicit AihAoSair(std::function<void()> f) : m_f(std::move(f)) {}
    // The destructor may run while another exception is already on its way out, and a second one
    // leaving it would end the program. A failure of the restoring function is therefore swallowed
    // here.
    ~AihAoSair()
    {
        try {
            m_f();
        } catch (...) {
        }
    }
    // A copy would run the restoring function twice, once for each object destroyed.
    AihAoSair(const AihAoSair&) = delete;
    AihAoSair& operator=(const AihAoSair&) = delete;

private:
    std::function<void()> m_f;
};

}  // namespace

// Builds the datasets, their sources and their rules first and wires the controls last, because
// ligaControles binds the edits to m_fonte, the grids to the other sources and the signals to
// handlers that read CPSSUSAIH and m_regras. No row is opened here; that waits for CarregaAIH.
TFrLancaAIH::TFrLancaAIH(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TFrLancaAIH>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FrLancaAIH1"));
    arrumaParaTelaBaixa();
    TSGBD* s = SGBD();
    db::Database* banco = s ? s->Fatura : nullptr;
    db::Transaction* tr = s ? s->TransFatura : nullptr;

    CPSSUSAIH = new db::DataSet(banco, tr, this);
    CPSSUSAIH->setObjectName(QStringLiteral("CPSSUSAIH"));
    CPSSUSAIH->setSql(QStringList{QStringLiteral("SELECT A.* FROM CPSSUSAIH A"), QStringLiteral("WHERE A.CODIGOCPS = :CODIGOCPS"),
                                  QStringLiteral("ORDER BY A.DATA1, A.AIH_NUM_AIH")});
    // Each column becomes a value marker and an assignment: LOTE gives ":LOTE" for the INSERT and
    // "LOTE = :LOTE" for the UPDATE, in the same order as the column list.
    const QStringList colunas = QString::fromLatin1(kAihColunas).split(QLatin1Char(' '));
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    CPSSUSAIH->setInsertSql(
        QStringLiteral("INSERT INTO CPSSUSAIH (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The number is the row's key and is also one of the columns being set, so the row is found by
    // the number it had before the edit. Searching by the new number would miss the row whenever
    // the number itself was corrected.
    CPSSUSAIH->setModifySql(
        QStringLiteral("UPDATE CPSSUSAIH SET %1 WHERE AIH_NUM_AIH = :OLD_AIH_NUM_AIH").arg(atribuicoes.join(QStringLiteral(", "))));
    CPSSUSAIH->setDeleteSql(QStringLiteral("DELETE FROM CPSSUSAIH WHERE AIH_NUM_AIH = :OLD_AIH_NUM_AIH"));
    CPSSUSAIH->setRefreshSql(QStringLiteral("SELECT A.* FROM CPSSUSAIH A WHERE A.AIH_NUM_AIH = :AIH_NUM_AIH"));
    CPSSUSAIH->keyFields = QStringLiteral("AIH_NUM_AIH");
    m_regras = std::make_unique<aih::Regras>(*CPSSUSAIH);
    m_regras->mostraCampo = [this](const QString& campo) { mostraCampo(campo); };
    // The rules fill a new row as soon as it is appended, so m_regras->atendimento has to hold the
    // right attendance before append() is called. BotaoIncluirClick and importa both reload it
    // just before.
    CPSSUSAIH->onNewRecord = [this](db::DataSet&) { m_regras->preencheNova(); };
    // The change stamp goes on once the row is in editing.
    CPSSUSAIH->afterEdit = [](db::DataSet& a) {
        // An empty user is stored as NULL, since converting the empty text to a number would
        // record user 0.
        a.fieldByName(QStringLiteral("USER2"))->setValue(Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()));
        a.fieldByName(QStringLiteral("DATA2"))->setValue(QDateTime::currentDateTime());
        a.fieldByName(QStringLiteral("IP2"))->setValue(Arquivos::IPEstacao);
        a.fieldByName(QStringLiteral("VERSAO2"))->setValue(Arquivos::VersaoSistema);
    };
    CPSSUSAIH->beforePost = [this](db::DataSet&) { m_regras->checaAntesDeGravar(); };
    // Each stored row is committed at once while the transaction stays open for the datasets that
    // share it. The deletion below and the newborns' dataset follow the same rule.
    CPSSUSAIH->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    CPSSUSAIH->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    m_fonte = new db::DataSource(CPSSUSAIH, this);
    m_fonte->autoEdit = false;

    // The procedure lines of the AIH (read-only), principal line first.
    AIHPROC = new db::Query(banco, tr, this);
    AIHPROC->setObjectName(QStringLiteral("AIHPROC"));
    // The empty second line is a place kept for the treatment filter: abreProcedimentos writes a
    // WHERE there or blanks it again. Removing it would make that filter overwrite the ORDER BY.
    AIHPROC->setSql(QStringList{QStringLiteral("SELECT * FROM AIHPROC(:NUMAIH, 1)"), QString(),
                                QStringLiteral("ORDER BY XPRINCIPAL NULLS LAST, ORDEMSUS, LINHA")});
    m_fonteProc = new db::DataSource(AIHPROC, this);
    // The line code is shown by its text from the LINHA table. A code the table does not know is
    // shown as it is stored, so an unexpected value stays visible, and a NULL is shown as whatever
    // the table gives for an empty code.
    AIHPROC->addField(QStringLiteral("LINHA"))->onGetText = [](const db::Field& f, bool) {
        const QString texto = aih::Tabela(QLatin1String("LINHA"))->mostrado(f.isNull() ? QString() : f.asString());
        return texto.isEmpty() && !f.isNull() ? f.asString() : texto;
    };

    // The newborns' civil registration of the attendance.
    REGCIVIL = new db::DataSet(banco, tr, this);
    REGCIVIL->setObjectName(QStringLiteral("CPSSUSAIH_REGCIVIL"));
    REGCIVIL->setSql(QStringList{QStringLiteral("SELECT * FROM CPSSUSAIH_REGCIVIL"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                 QStringLiteral("ORDER BY INDICE")});
    REGCIVIL->setInsertSql(QStringLiteral(
        "INSERT INTO CPSSUSAIH_REGCIVIL (INDICE, CODIGOCPS, NUM_DN, NOME_RN, RS_CART, LIVRO_RN, FOLHA_RN, TERMO_RN, DT_EMIS_RN, LINHA, "
        "MATRICULA) VALUES (:INDICE, :CODIGOCPS, :NUM_DN, :NOME_RN, :RS_CART, :LIVRO_RN, :FOLHA_RN, :TERMO_RN, :DT_EMIS_RN, :LINHA, "
        ":MATRICULA)"));
    REGCIVIL->setModifySql(QStringLiteral(
        "UPDATE CPSSUSAIH_REGCIVIL SET NUM_DN = :NUM_DN, NOME_RN = :NOME_RN, RS_CART = :RS_CART, LIVRO_RN = :LIVRO_RN, FOLHA_RN = "
        ":FOLHA_RN, TERMO_RN = :TERMO_RN, DT_EMIS_RN = :DT_EMIS_RN, LINHA = :LINHA, MATRICULA = :MATRICULA WHERE INDICE = :OLD_INDICE"));
    REGCIVIL->setDeleteSql(QStringLiteral("DELETE FROM CPSSUSAIH_REGCIVIL WHERE INDICE = :OLD_INDICE"));
    REGCIVIL->keyFields = QStringLiteral("INDICE");
    REGCIVIL->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSSUSAIH_REGCIVIL"), 1,
                                db::DataSet::GeneratorField::Apply::OnPost};
    // A newborn belongs to the attendance last loaded by CarregaAIH, not to whatever the
    // attendance window has moved to since.
    REGCIVIL->onNewRecord = [this](db::DataSet& r) { r.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(m_cps); };
    REGCIVIL->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    REGCIVIL->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    m_fonteRegCivil = new db::DataSource(REGCIVIL, this);

    // The AIH and the newborns belong to the attendance the window shows:
    // when it leaves its row (the navigator, another attendance, a search) a
    // row being typed here is saved (the AIH through its own save, with its
    // checks and messages; a refusal keeps the window where it is) or
    // dropped when nothing was typed, never left behind half-made. They are
    // read for their attendance by the frame, not each time it moves.
    if (TDadosAtendimento* at = DadosAtendimento(); at && at->xCPS1)
        for (db::DataSet* ds : {CPSSUSAIH, REGCIVIL}) {
            ds->masterFollow = db::Query::MasterFollow::WhenParamsChange;
            ds->setMasterSource(at->xCPS1);
        }
    CPSSUSAIH->saveRow = [this](db::DataSet&) { BotaoSalvarClick(); };

    // The file choice is kept in a replaceable function, so the import can be driven without the
    // dialog. An empty result means nothing was chosen, and ImportarAutorizadorClick then stops.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Importar Autorizador"), QString(),
                                            QStringLiteral("Arquivo de Importação do Simpro (*.TXT *.txt);;Tabela DB (*)"));
    };
    ligaControles();
    estadoBotoes();
}

// Connections are cut by hand because of the order of destruction: m_ui and m_regras are members
// and go as soon as this body ends, while the datasets and sources are children deleted later by
// QWidget. A notice sent at that point would reach handlers that use the destroyed members.
TFrLancaAIH::~TFrLancaAIH()
{
    // The datasets go with the frame: their last notices find nobody here.
    for (QObject* fonte : std::initializer_list<QObject*>{m_fonte, m_fonteProc, m_fonteRegCivil}) fonte->disconnect(this);
    for (db::DataSet* ds : {CPSSUSAIH, REGCIVIL}) ds->setMasterSource(nullptr);
    // These sources come from the data modules and are not owned by the frame. The attendance's
    // source must stop calling the reload, and the diagnoses' grid must let go of its source,
    // before the frame disappears.
    if (TDadosAtendimento* at = DadosAtendimento(); at && at->xCPS1) at->xCPS1->disconnect(this);
    if (TDadosProntuario* pr = DadosProntuario(); pr && pr->xCPS5) m_ui->GradeCidSecundario->setDataSource(nullptr);
}

// The page of the attendance window that holds the frame is short at
// 1366x768 (under the attendance's header): the buttons go in one row under
// the pages, always in sight, and every page scrolls its own fields, so
// that nothing scrolls the buttons away with them.
void TFrLancaAIH::arrumaParaTelaBaixa()
{
    m_ui->lay_FrLancaAIH->setDirection(QBoxLayout::TopToBottom);
    m_ui->lay_FrLancaAIH->setStretchFactor(m_ui->PageControlIAH, 1);
    m_ui->vl132->setDirection(QBoxLayout::LeftToRight);
    m_ui->vl132->setContentsMargins(2, 2, 2, 2);
    // The spacer used to push the buttons apart in a column; with the layout turned into a row it
    // has to stretch sideways instead.
    m_ui->sp133->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_ui->PanelMenuAIH->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A page that already has a scroll area directly under it is left alone, so a page is not
    // wrapped a second time.
    for (int i = 0; i < m_ui->PageControlIAH->count(); ++i)
        if (QWidget* pagina = m_ui->PageControlIAH->widget(i); !pagina->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
            ui::scrollPage(pagina);
    // A scrolled page may give its lists no more than their least width: the
    // neonatal exit's, which keep no width of their own, show their texts whole.
    for (QComboBox* cb : {m_ui->cb_AIH_NEO_SAIDA, m_ui->cb_AIH_NEO_SAIDA2}) ui::fitWidestItem(cb);
}

// The one test for a row being typed, whether new or changed. A closed or merely browsed dataset
// gives false, and the reload, the field writes and the enabling of controls depend on this
// answer.
bool TFrLancaAIH::editando() const
{
    return CPSSUSAIH->state() == db::State::Edit || CPSSUSAIH->state() == db::State::Insert;
}

// Wires the page by object names rather than one control at a time: "w_" starts an edit, "cb_" a
// coded list, "ck_" a critique release, and what follows names the column. A control looked up by
// name and not found is skipped without a message, so renaming one in the form silently unbinds
// it.
void TFrLancaAIH::ligaControles()
{
    // The edits named after their fields (a "2" at the end: the copy on the procedures page).
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>()) {
        QString campo = e->objectName().mid(2);
        if (campo == QLatin1String("Tratamento")) campo = QStringLiteral("TRATAMENTO");
        if (campo.endsWith(QLatin1Char('2')) && !campo.startsWith(QLatin1String("AIH_COD_AUT"))) campo.chop(1);
        e->setDataSource(m_fonte);
        e->setDataField(campo);
        e->setRefusalKeepsFocus(false);
    }
    for (auto [campo, mascara] : kAihMascaras)
        if (auto* e = findChild<ui::DBEdit*>(QStringLiteral("w_") + QLatin1String(campo))) e->setEditMask(QLatin1String(mascara));
    m_ui->w_AIH_PAC_TELEFONE->setEditMaskFor(core::MascaraTelefone);
    for (QComboBox* cb : findChildren<QComboBox*>()) {
        QString campo = cb->objectName();
        if (!campo.startsWith(QLatin1String("cb_"))) continue;
        ligaCombo(cb, campo.mid(3));
    }
    // The critique releases: ticked stores the code, cleared "000".
    for (const aih::Liberacao& l : aih::Liberacoes()) {
        auto* ck = findChild<QCheckBox*>(QStringLiteral("ck_") + QLatin1String(l.campo));
        if (!ck) continue;
        const QString campo = QLatin1String(l.campo), codigo = QLatin1String(l.codigo);
        ui::markFieldControl(ck, m_fonte, campo);
        connect(ck, &QCheckBox::clicked, this, [this, campo, codigo](bool marcado) {
            ui::runGuarded([&] {
                // Clicking a release while the row is not being edited stores nothing.
                // mostraRegistro then runs in either case and puts the tick back to what the row
                // holds.
                if (editando()) CPSSUSAIH->fieldByName(campo)->setValue(marcado ? codigo : QStringLiteral("000"));
                mostraRegistro();
            });
        });
    }

    // Connects a button to one of the page's methods through runGuarded, since the methods may
    // throw db::Abort or a database error and Qt does not support exceptions passing through its
    // signal delivery.
    const auto botao = [this](const char* nome, void (TFrLancaAIH::*fn)()) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(nome)))
            connect(b, &QPushButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    botao("BotaoIncluir", &TFrLancaAIH::BotaoIncluirClick);
    botao("BotaoSalvar", &TFrLancaAIH::BotaoSalvarClick);
    botao("BotaoCancelar", &TFrLancaAIH::BotaoCancelarClick);
    botao("BotaoExcluir", &TFrLancaAIH::BotaoExcluirClick);
    botao("BotaoAlterar", &TFrLancaAIH::BotaoAlterarClick);
    botao("BotaoAuditoria", &TFrLancaAIH::BotaoAuditoriaClick);
    botao("BotaoAvancar", &TFrLancaAIH::BotaoAvancarClick);
    botao("BotaoVoltar", &TFrLancaAIH::BotaoVoltarClick);
    botao("BotaoBuscarNumAIH", &TFrLancaAIH::BuscarNumAIHClick);
    botao("BotaoBuscarNumAIH2", &TFrLancaAIH::BuscarNumAIHClick);
    botao("BotaoMudarApresentacao", &TFrLancaAIH::MudarTodosApresentacaoClick);
    botao("BotaoMudarApresentacaoVazia", &TFrLancaAIH::MudarApresentacaoVaziaClick);
    botao("BotaoImportarAutorizador", &TFrLancaAIH::ImportarAutorizadorClick);

    // The same guarded wiring for buttons whose action is a short function. The function is copied
    // into the connection, so it lives as long as the button's link does.
    const auto clique = [this](const char* nome, std::function<void()> fn) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(nome)))
            connect(b, &QPushButton::clicked, this, [fn] { ui::runGuarded(fn); });
    };
    // Clearing a diagnosis opens the row for editing when it is only being browsed. If editing
    // does not start, as when there is no row, poeCampo ignores the write and nothing changes.
    clique("BotaoLimparCidPrincipal", [this] { entraEdicao(); poeCampo("AIH_CID_PRI", QVariant()); });
    clique("BotaoLimparCidAssociada", [this] { entraEdicao(); poeCampo("AIH_CID_C_ASS", QVariant()); });
    clique("BotaoLimparCidMorte", [this] { entraEdicao(); poeCampo("AIH_CID_MOR", QVariant()); });
    // Unlike the diagnosis buttons, the two method buttons do not start an edit; they act on a row
    // already being typed, which matches how estadoBotoes enables them.
    clique("BotaoExcluirMetodo1", [this] { if (editando()) poeCampo("AIH_LQ_METODO1", QVariant()); });
    clique("BotaoExcluirMetodo2", [this] { if (editando()) poeCampo("AIH_LQ_METODO2", QVariant()); });
    clique("BotaoCidPrincipal", [this] { consultaCid("AIH_CID_PRI"); });
    clique("BotaoCidAssociada", [this] { consultaCid("AIH_CID_C_ASS"); });
    clique("BotaoCidMorte", [this] { consultaCid("AIH_CID_MOR"); });
    clique("BotaoCidLaqueadura", [this] { consultaCid("AIH_LQ_CID_IND"); });
    clique("BotaoCPFSolicitante", [this] { consultaCpfMedico("AIH_DOC_MED_SOLIC"); });
    clique("BotaoCPFResponsavel", [this] { consultaCpfMedico("AIH_DOC_MED_RESP"); });
    clique("BotaoCPFAutorizador", [this] { consultaCpfMedico("AIH_DOC_MED_AUTORIZADOR"); });
    clique("BotaoProcSolicitado", [this] { if (editando()) consultaProcedimento("AIH_PROC_SOLIC"); });
    clique("BotaoProcRealizado", [this] { if (editando()) consultaProcedimento("AIH_PROC_REA"); });
    clique("BotaoLogradouro", [this] {
        TConsulta* c = Consulta();
        // Leaving the lookup without a choice returns before entraEdicao, so the row is not opened
        // for editing and gets no change stamp.
        if (c->ShowTipoLogradouro() != TConsulta::Escolheu) return;
        const QString codigo = c->texto(QStringLiteral("TipoLogradouro"));
        entraEdicao();
        poeCampo("AIH_PAC_COD_LOGR", codigo);
    });
    clique("BotaoMunicipio", [this] {
        if (TDados* d = Dados(); d && m_regras->atendimento.c("CODIGOPAC").size() > 0) d->FixaPaciente(m_regras->atendimento.c("CODIGOPAC"));
        TConsulta* c = Consulta();
        if (c->ShowLocalizarIBGEMun() != TConsulta::Escolheu) return;
        const QString codigo = c->texto(QStringLiteral("LocalizarIBGEMun")).trimmed();
        entraEdicao();
        // The first six characters of the town code are stored: 3550308 is written as 355030. The
        // town list and the F1 lookup cut the code in the same way, so a town reads the same
        // whichever way it was chosen.
        poeCampo("AIH_PAC_MUNICIPIO", codigo.left(6));
    });
    clique("BotaoPesquisarCEP", [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://buscacepinter.correios.com.br/app/endereco/index.php"))); });
    // The newborns' list.
    clique("BotaoIncluirRN", [this] {
        ExigeDireito(this, "INCLUIR");
        // The newborns' dataset is open only while its page is the current one; paginaMudou opens
        // it for the present attendance if that has not happened yet.
        if (!REGCIVIL->active()) paginaMudou();
        REGCIVIL->append();
        // The new newborn is typed in the grid from its first column.
        ui::DBGrid* g = m_ui->GradeRegistroCivil;
        g->setFocus();
        if (g->model()) g->setCurrentIndex(g->model()->index(REGCIVIL->recNo(), 0));
    });
    clique("BotaoGravarRN", [this] {
        if (REGCIVIL->state() == db::State::Edit || REGCIVIL->state() == db::State::Insert) REGCIVIL->post();
    });
    clique("BotaoExcluirRN", [this] {
        ExigeDireito(this, "EXCLUIR");
        // Deletion is refused while a newborn's row is being typed, so the question is not asked
        // about a row that is only half entered. An empty or closed list returns without a
        // message.
        if (!REGCIVIL->active() || REGCIVIL->isEmpty() || REGCIVIL->state() != db::State::Browse) return;
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente Excluir?"), ui::Buttons::YesNo) == ui::Answer::Yes)
            REGCIVIL->remove();
    });

    // The attendance's diagnoses.
    clique("BotaoIncluirCid", [this] {
        ExigeDireito(this, "INCLUIR");
        // The diagnoses are edited straight in the dataset of DadosProntuario(), not in a copy of
        // the page's own. What is appended, posted or removed here is therefore seen by whatever
        // else works on that dataset.
        db::DataSet* cids = DadosProntuario()->CPS5;
        if (!cids->active()) cids->open();
        cids->append();
        ui::DBGrid* g = m_ui->GradeCidSecundario;
        g->setFocus();
        if (g->model()) g->setCurrentIndex(g->model()->index(cids->recNo(), 0));
    });
    clique("BotaoGravarCid", [] {
        db::DataSet* cids = DadosProntuario()->CPS5;
        if (cids->state() == db::State::Edit || cids->state() == db::State::Insert) cids->post();
    });
    clique("BotaoExcluirCid", [this] {
        ExigeDireito(this, "EXCLUIR");
        db::DataSet* cids = DadosProntuario()->CPS5;
        if (!cids->active() || cids->isEmpty() || cids->state() != db::State::Browse) return;
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente Excluir?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
        cids->remove();
    });

    // The municipality list of the state: choosing a town writes its code.
    connect(m_ui->cbMunicipio, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        ui::runGuarded([this, i] {
            if (!editando() || i < 0) return;
            poeCampo("AIH_PAC_MUNICIPIO", m_ui->cbMunicipio->itemData(i).toString().left(6));
        });
    });

    // F1 on the lookup fields.
    for (const char* nome : {"w_AIH_CID_PRI", "w_AIH_CID_C_ASS", "w_MED1", "w_MED2", "w_AIH_DOC_MED_AUTORIZADOR", "w_Tratamento",
                             "w_AIH_PROC_SOLIC", "w_AIH_PROC_REA", "w_AIH_PAC_MUNICIPIO"})
        if (auto* e = findChild<ui::DBEdit*>(QLatin1String(nome))) e->installEventFilter(this);

    // The grids.
    m_ui->GradeProcedimentos->setDataSource(m_fonteProc);
    m_ui->GradeProcedimentos->setColumns({{QStringLiteral("LINHA"), QStringLiteral("Linha"), 170},
                                          {QStringLiteral("ATO_PROF"), QStringLiteral("Procedimento"), 110},
                                          {QStringLiteral("PROF_NOME"), QStringLiteral("Nome do Profissional"), 200},
                                          {QStringLiteral("QTD_ATO"), QStringLiteral("Qtd"), 40},
                                          {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                                          {QStringLiteral("CNS"), QStringLiteral("CNS"), 120},
                                          {QStringLiteral("CBO"), QStringLiteral("CBO"), 60},
                                          {QStringLiteral("IND_EQUIPE"), QStringLiteral("Indicador Equipe"), 60},
                                          {QStringLiteral("CNES"), QStringLiteral("CNES"), 70},
                                          {QStringLiteral("DOC_CRED"), QStringLiteral("Apurar Valor Para"), 100},
                                          {QStringLiteral("COMPETENCIA"), QStringLiteral("Competência"), 70},
                                          {QStringLiteral("ORDEMSUS"), QStringLiteral("Ordem"), 45},
                                          {QStringLiteral("SUSCNPJ"), QStringLiteral("CNPJ Fornecedor"), 110},
                                          {QStringLiteral("SUSNOTA"), QStringLiteral("nº NF"), 70}});
    m_ui->GradeProcedimentos->onDrawColumnCell = [this](QPainter* pintor, const QStyleOptionViewItem& opcao, int linha, db::Field*) {
        // The principal line in bold italic.
        const db::Field* marca = AIHPROC->findField(QStringLiteral("XPRINCIPAL"));
        // The mark is read for the line being painted, not for the current record, since the grid
        // paints many lines while the dataset stands on one. Returning false reports the cell as
        // not drawn here; this also covers a result without the XPRINCIPAL column.
        if (!marca || AIHPROC->valueAt(linha, marca->index()).toString() != QLatin1String("S")) return false;
        // The drawing options arrive as a constant, so the bold italic font is set on a copy. The
        // widget's own style draws the cell, and the application's style stands in when the
        // options carry no widget.
        QStyleOptionViewItem o = opcao;
        o.font.setBold(true);
        o.font.setItalic(true);
        QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, o.widget);
        return true;
    };
    if (TDadosProntuario* pr = DadosProntuario(); pr && pr->xCPS5) {
        m_ui->GradeCidSecundario->setDataSource(pr->xCPS5);
        m_ui->GradeCidSecundario->setColumns({{QStringLiteral("CID10"), QStringLiteral("CID10"), 70},
                                              {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 400}});
        m_ui->GradeCidSecundario->setEditable(true);
        m_ui->GradeCidSecundario->setFieldReadOnly(QStringLiteral("DESCR"), true);
        // F1 looks a CID up; its letters are typed (codes begin with one).
        ui::GridEditor cid;
        cid.lookup = true;
        cid.letters = false;
        m_ui->GradeCidSecundario->setFieldEditor(QStringLiteral("CID10"), cid);
        m_ui->GradeCidSecundario->onLookup = [pr](db::Field* f, int, const QString&) {
            if (!f || f->fieldName().compare(QLatin1String("CID10"), Qt::CaseInsensitive) != 0) return;
            TConsulta* c = Consulta();
            if (c->ShowCid10() != TConsulta::Escolheu) return;
            const QString cid = c->CID10();
            // A CID chosen while the diagnosis is only being browsed first puts that row into
            // editing; a row already being typed just takes the new code.
            if (pr->CPS5->state() == db::State::Browse) pr->CPS5->edit();
            pr->CPS5->fieldByName(QStringLiteral("CID10"))->setValue(cid);
        };
    }
    m_ui->GradeRegistroCivil->setDataSource(m_fonteRegCivil);
    m_ui->GradeRegistroCivil->setColumns({{QStringLiteral("NUM_DN"), QStringLiteral("Nº DN"), 90},
                                          {QStringLiteral("NOME_RN"), QStringLiteral("Nome RN"), 200},
                                          {QStringLiteral("RS_CART"), QStringLiteral("Razão Social Cartório"), 180},
                                          {QStringLiteral("LIVRO_RN"), QStringLiteral("Livro"), 60},
                                          {QStringLiteral("FOLHA_RN"), QStringLiteral("Folha"), 50},
                                          {QStringLiteral("TERMO_RN"), QStringLiteral("Termo"), 60},
                                          {QStringLiteral("DT_EMIS_RN"), QStringLiteral("Data Emissão"), 90},
                                          {QStringLiteral("LINHA"), QStringLiteral("Linha"), 170},
                                          {QStringLiteral("MATRICULA"), QStringLiteral("Matrícula"), 200}});
    m_ui->GradeRegistroCivil->setEditable(true);

    connect(m_ui->PageControlIAH, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { paginaMudou(); }); });
    // Moving to another record or changing state can alter both the shown texts and the allowed
    // actions, so both are refreshed. A change of one field leaves the state as it was, and the
    // connection below refreshes the texts alone.
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraRegistro(); estadoBotoes(); }); });
    connect(m_fonte, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraRegistro(); }); });
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { ui::runGuarded([this] { mostraRegistro(); estadoBotoes(); }); });
    // The AIH follows the attendance the window shows; a row being typed
    // stays on its own attendance until it is saved or cancelled.
    if (TDadosAtendimento* at = DadosAtendimento(); at && at->xCPS1)
        connect(at->xCPS1, &db::DataSource::recordChanged, this, [this] {
            ui::runGuarded([this] {
                // A hidden page does not follow the attendance, which spares its queries. Its rows
                // stay those of the last CarregaAIH until that is called again.
                if (isVisible() && !editando()) CarregaAIH(0);
            });
        });
}

// Fills a coded list from its table and makes a choice write the code. A name ending in "2" is
// looked up whole first, so a copy may have its own texts; failing that, the column's table is
// used. A list with no table in either place is left untouched. The connection keeps the table's
// pointer, so the tables must outlive the page.
void TFrLancaAIH::ligaCombo(QComboBox* cb, const QString& nome)
{
    // A table named after the control (the procedures page's copy) has its own texts.
    const aih::TabelaCodigos* t = aih::Tabela(QLatin1String(nome.toLatin1()));
    QString campo = nome;
    if (campo.endsWith(QLatin1Char('2'))) campo.chop(1);
    if (!t) t = aih::Tabela(QLatin1String(campo.toLatin1()));
    if (!t) return;
    // A message naming the field calls it by this list's label.
    ui::markFieldControl(cb, m_fonte, campo);
    cb->clear();
    cb->addItems(t->escolhas());
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this, cb, campo, t](int i) {
        ui::runGuarded([&] {
            // While browsing a chosen text is ignored.
            if (editando() && i >= 0) {
                const QString codigo = t->codigoDe(cb->itemText(i));
                // A text for which the table gives no code is stored as NULL rather than as an
                // empty string.
                CPSSUSAIH->fieldByName(campo)->setValue(codigo.isEmpty() ? QVariant() : QVariant(codigo));
            }
            mostraRegistro();
        });
    });
}

// Handles keys on the lookup edits that ligaControles registered. Returning true consumes the key,
// and the mark is set before the lookup opens, so the key is swallowed even when the lookup is
// closed without a choice. Anything else goes on to the edit as usual.
bool TFrLancaAIH::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QString nome = o->objectName();
    bool tratado = false;
    ui::runGuarded([&] {
        // A plain letter, with no modifier held, opens the doctors' lookup on the three doctor
        // edits, as F1 does. Those hold a numeric code or a CPF, so a letter typed there can be
        // taken as the start of a search by name.
        const bool letra = k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z && k->modifiers() == Qt::NoModifier;
        // Delete empties the whole principal diagnosis instead of one character, and does so only
        // during an edit; otherwise the key continues to the test below and is left to the edit.
        if (nome == QLatin1String("w_AIH_CID_PRI") && k->key() == Qt::Key_Delete && editando()) {
            poeCampo("AIH_CID_PRI", QVariant());
            tratado = true;
            return;
        }
        if (k->key() != Qt::Key_F1 && !(letra && (nome == QLatin1String("w_MED1") || nome == QLatin1String("w_MED2") ||
                                                  nome == QLatin1String("w_AIH_DOC_MED_AUTORIZADOR"))))
            return;
        tratado = true;
        if (nome == QLatin1String("w_AIH_CID_PRI")) consultaCid("AIH_CID_PRI");
        else if (nome == QLatin1String("w_AIH_CID_C_ASS")) consultaCid("AIH_CID_C_ASS");
        else if (nome == QLatin1String("w_AIH_PROC_SOLIC") && editando()) consultaProcedimento("AIH_PROC_SOLIC");
        else if (nome == QLatin1String("w_AIH_PROC_REA") && editando()) consultaProcedimento("AIH_PROC_REA");
        else if (nome == QLatin1String("w_Tratamento")) {
            TConsulta* c = Consulta();
            if (c->ShowTratamento() != TConsulta::Escolheu) return;
            const int t = c->inteiro(QStringLiteral("Tratamento"));
            entraEdicao();
            poeCampo("TRATAMENTO", t);
        } else if (nome == QLatin1String("w_AIH_PAC_MUNICIPIO") && editando()) {
            TConsulta* c = Consulta();
            if (c->ShowLocalizarIBGEMun() != TConsulta::Escolheu) return;
            poeCampo("AIH_PAC_MUNICIPIO", c->texto(QStringLiteral("LocalizarIBGEMun")).trimmed().left(6));
        } else {
            TConsultaMedicos* m = ConsultaMedicos();
            if (m->Show() != 1) return;
            const int codigo = m->A_MEDICOS().toInt();
            if (codigo <= 0) return;
            entraEdicao();
            if (nome == QLatin1String("w_MED1")) poeCampo("MED1", codigo);
            else if (nome == QLatin1String("w_MED2")) poeCampo("MED2", codigo);
            else {
                // This field keeps the doctor's CPF while MED1 and MED2 keep the doctor's code, so
                // the chosen code is translated first. A doctor with no CPF on record leaves the
                // field as it was.
                const QString cpf = aihFrValor(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), codigo}})
                                        .toString()
                                        .trimmed();
                if (!cpf.isEmpty()) poeCampo("AIH_DOC_MED_AUTORIZADOR", cpf);
            }
        }
    });
    return tratado;
}

// Opens the current row for editing when it is only being browsed, through BotaoAlterarClick so
// that the ALTERAR right is asked for here too. With no row it does nothing, and a row already
// being typed is left as it is, which lets lookups call it without checking the state.
void TFrLancaAIH::entraEdicao()
{
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty()) return;
    if (CPSSUSAIH->state() == db::State::Browse) BotaoAlterarClick();
}

// Writes one field of the row being typed and ignores the call in any other state. Callers that
// ran entraEdicao just before rely on this when the edit could not begin.
void TFrLancaAIH::poeCampo(const char* campo, const QVariant& valor)
{
    if (!editando()) return;
    CPSSUSAIH->fieldByName(QLatin1String(campo))->setValue(valor);
}

// Looks a diagnosis up and writes its code to the given field. The row is opened for editing only
// after a code was really chosen, so a cancelled or empty lookup leaves it in browsing.
void TFrLancaAIH::consultaCid(const char* campo)
{
    TConsultaCID* c = ConsultaCID();
    c->usuario = Sessao().UsuarioEmUso;
    if (c->ShowCid10() != 1) return;
    const QString cid = c->CID10().trimmed();
    if (cid.isEmpty()) return;
    entraEdicao();
    poeCampo(campo, cid);
}

void TFrLancaAIH::consultaCpfMedico(const char* campo)
{
    TConsulta* c = Consulta();
    // The setting stays on the lookup object, so it is lowered right after the call and before the
    // first early return; otherwise a cancelled search would leave it raised for the next use of
    // that lookup.
    c->ExibirCPFMedico = true;
    const int r = c->ShowMedicos();
    c->ExibirCPFMedico = false;
    if (r != TConsulta::Escolheu) return;
    const int codigo = c->A_Medicos();
    if (codigo <= 0) return;
    const QString cpf =
        aihFrValor(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), codigo}}).toString().trimmed();
    if (cpf.isEmpty()) return;
    entraEdicao();
    poeCampo(campo, cpf);
}

// Writes the procedure as group followed by code: "04" and "09040240" give "0409040240", the ten
// digits that mostraRegistro later splits back into two and eight. It does not open an edit
// itself, so its callers test editando() before showing the lookup.
void TFrLancaAIH::consultaProcedimento(const char* campo)
{
    TConsultaProc* p = ConsultaProc();
    if (p->ShowModalParts() != TConsultaProc::Escolheu) return;
    poeCampo(campo, p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed());
}

// ---------------------------------------------------------------- showing

void TFrLancaAIH::mostraRegistro()
{
    // Every shown value starts from this test: without an open dataset and a row, the lambda below
    // returns an empty text and the lists, ticks, labels and names all go blank instead of keeping
    // the previous record's.
    const bool temLinha = CPSSUSAIH->active() && !CPSSUSAIH->isEmpty();
    const auto valor = [this, temLinha](const char* c) { return temLinha ? aihFrTexto(CPSSUSAIH, c).trimmed() : QString(); };
    for (QComboBox* cb : findChildren<QComboBox*>()) {
        if (!cb->objectName().startsWith(QLatin1String("cb_"))) continue;
        QString campo = cb->objectName().mid(3);
        const aih::TabelaCodigos* t = aih::Tabela(QLatin1String(campo.toLatin1()));
        if (campo.endsWith(QLatin1Char('2'))) campo.chop(1);
        if (!t) t = aih::Tabela(QLatin1String(campo.toLatin1()));
        if (!t) continue;
        const QString texto = t->mostrado(valor(campo.toLatin1().constData()));
        // Setting the list from the record is not a choice by the user, so its signals are held
        // back until the end of this turn. An empty text selects nothing.
        const QSignalBlocker b(cb);
        cb->setCurrentIndex(texto.isEmpty() ? -1 : cb->findText(texto));
        if (!texto.isEmpty() && cb->currentIndex() < 0) {
            // A shown text the list does not offer: shown, not offered.
            cb->setEditable(false);
            cb->addItem(texto);
            cb->setCurrentIndex(cb->count() - 1);
        }
        cb->setEnabled(editando());
    }
    for (const aih::Liberacao& l : aih::Liberacoes())
        if (auto* ck = findChild<QCheckBox*>(QStringLiteral("ck_") + QLatin1String(l.campo))) {
            const QSignalBlocker b(ck);
            ck->setChecked(valor(l.campo) == QLatin1String(l.codigo));
            ck->setEnabled(editando());
        }
    // The labels are named after the column with a "2" at the end. Writing "x_%12" would be read
    // as marker 12, so the digit is put after an underscore that is then removed: LOTE gives
    // "x_LOTE_2" and then "x_LOTE2". None of these six names contains "_2" itself, so the
    // replacement touches the ending alone.
    for (const char* nome : {"AIH_NUM_AIH", "AIH_IDENT", "AIH_APRES", "LOTE", "AIH_DT_SAI", "AIH_ORG_EMISSOR"})
        if (auto* l = findChild<QLabel*>(QStringLiteral("x_%1_2").arg(QLatin1String(nome)).replace(QStringLiteral("_2"), QStringLiteral("2"))))
            l->setText(valor(nome));
    // Names beside the codes.
    const auto nomeProc = [](const QString& codigo) {
        // The code is split as two digits of group and eight of code: "0409040240" searches group
        // "04" and code "09040240". A shorter text, as while it is still being typed, gives an
        // empty name without running a query.
        if (codigo.size() < 10) return QString();
        return aihFrValor(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE GRUPOSUS = :G AND A_CODAMB = :C"),
                          {{QStringLiteral("G"), codigo.left(2)}, {QStringLiteral("C"), codigo.mid(2, 8)}})
            .toString()
            .trimmed();
    };
    const auto nomeCid = [](const QString& cid) {
        if (cid.isEmpty()) return QString();
        // The description is cut to 40 characters. Together with the procedures and the
        // nationality, this makes up to five small queries for each refresh, and a refresh follows
        // each change of a field; further lookups added here are repeated just as often.
        return aihFrValor(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :C"), {{QStringLiteral("C"), cid}}).toString().trimmed().left(40);
    };
    m_ui->NomeProcSolicitado->setText(nomeProc(valor("AIH_PROC_SOLIC")));
    m_ui->NomeProcPrincipal->setText(nomeProc(valor("AIH_PROC_REA")));
    m_ui->NomeCidPrincipal->setText(nomeCid(valor("AIH_CID_PRI")));
    m_ui->NomeCidSecundario->setText(nomeCid(valor("AIH_CID_C_ASS")));
    const QString nacio = valor("AIH_PAC_NACIO");
    m_ui->LabelNacionalidade->setText(nacio.isEmpty() ? QString()
                                                      : aihFrValor(QStringLiteral("SELECT NOME FROM NACIONALIDADE WHERE CODIGO = :C"),
                                                                   {{QStringLiteral("C"), nacio.toInt()}})
                                                            .toString()
                                                            .trimmed());
    // Pregnancy, delivery and ligation only for a patient who is not a man.
    const bool homem = m_regras->atendimento.sexo() == QLatin1String("M");
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->cb_AIH_LQ_GESTANTE_ALTO_RISCO, m_ui->w_AIH_PRE_NATAL, m_ui->GroupParto,
                                                       m_ui->w_AIH_LQ_CID_IND, m_ui->BotaoCidLaqueadura})
        w->setVisible(!homem);
    const bool vasectomia = m_regras->atendimento.c("GRUPOSUS") == QLatin1String("04") &&
                            m_regras->atendimento.c("PRINCIPAL") == QLatin1String("09040240");
    // The second method is hidden in one case, a man whose attendance has group "04" and principal
    // procedure "09040240"; in any other combination it stays visible.
    m_ui->cb_AIH_LQ_METODO2->setVisible(!homem || !vasectomia);
    m_ui->BotaoExcluirMetodo2->setVisible(!homem || !vasectomia);
}

// Derives the buttons from the dataset's state: while browsing one may include, change, delete and
// move, while typing one may save or cancel. Including needs an attendance but no row, whereas
// changing and deleting need a row.
void TFrLancaAIH::estadoBotoes()
{
    const bool aberto = CPSSUSAIH->active();
    const bool navegando = aberto && CPSSUSAIH->state() == db::State::Browse;
    // The closed case is tested first, so emptiness is not asked of a dataset that is not open.
    const bool vazio = !aberto || CPSSUSAIH->isEmpty();
    m_ui->BotaoIncluir->setEnabled(navegando && m_cps > 0);
    m_ui->BotaoAlterar->setEnabled(navegando && !vazio);
    m_ui->BotaoExcluir->setEnabled(navegando && !vazio);
    m_ui->BotaoSalvar->setEnabled(editando());
    // Clearing a method is typing: only while the row is edited.
    m_ui->BotaoExcluirMetodo1->setEnabled(editando());
    m_ui->BotaoExcluirMetodo2->setEnabled(editando());
    m_ui->BotaoCancelar->setEnabled(editando());
    m_ui->BotaoAuditoria->setEnabled(!vazio);
    m_ui->BotaoAvancar->setEnabled(navegando && !vazio);
    m_ui->BotaoVoltar->setEnabled(navegando && !vazio);
    m_ui->LabelEstado->setText(!aberto ? QString()
                               : CPSSUSAIH->state() == db::State::Insert ? QStringLiteral("Incluindo")
                               : CPSSUSAIH->state() == db::State::Edit   ? QStringLiteral("Alterando")
                                                                         : QStringLiteral("Consultando"));
}

// The rules call this to take the user to a field, given its column name. The edit is preferred to
// the list of the same name, and an unknown column does nothing. The page is brought to the front
// first, because a control on a page out of sight could neither be scrolled into view nor take the
// focus.
void TFrLancaAIH::mostraCampo(const QString& campo)
{
    QWidget* w = findChild<QWidget*>(QStringLiteral("w_") + campo);
    if (!w) w = findChild<QWidget*>(QStringLiteral("cb_") + campo);
    if (!w) return;
    for (int i = 0; i < m_ui->PageControlIAH->count(); ++i)
        if (m_ui->PageControlIAH->widget(i)->isAncestorOf(w)) m_ui->PageControlIAH->setCurrentIndex(i);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* rolagem = qobject_cast<QScrollArea*>(p)) {
            rolagem->ensureWidgetVisible(w);
            // Only the nearest scroll area around the control is moved; the loop ends at the first
            // one found.
            break;
        }
    w->setFocus();
}

// ---------------------------------------------------------------- loading

void TFrLancaAIH::CarregaAIH(double)
{
    // A row being typed is kept on its own attendance.
    if (editando()) return;
    db::DataSet* cps1 = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
    // With no open attendance or no row the code becomes 0. The rest of the method still runs, so
    // the page is emptied of the former attendance, and estadoBotoes keeps the inclusion disabled
    // because m_cps is not above 0.
    const int cps = cps1 && cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() : 0;
    m_cps = cps;
    // The attendance's data must be in place before the rows are opened: opening can send record
    // changes that run mostraRegistro, which reads the patient's sex and the procedure from here.
    m_regras->atendimento.carrega(cps);
    CPSSUSAIH->close();
    CPSSUSAIH->setSqlLine(1, QStringLiteral("WHERE A.CODIGOCPS = :CODIGOCPS"));
    CPSSUSAIH->setParam(QStringLiteral("CODIGOCPS"), cps);
    CPSSUSAIH->open();
    // Applied after opening, when the fields can be found. The label is what names a missing
    // column to the user. The import lifts this requirement for three of these columns while it
    // runs.
    for (auto [campo, rotulo] : kAihExigidos)
        if (db::Field* f = CPSSUSAIH->findField(QLatin1String(campo))) {
            f->required = true;
            f->displayLabel = QString::fromUtf8(rotulo);
        }
    ValidaAIH = LeParametro(QStringLiteral("ValidaNumAIH")).trimmed() == QLatin1String("S");
    // From here on the first row is current. When there is none, or its state is blank, the list
    // of towns simply stays empty.
    m_ui->xAIH->setText(QString::number(CPSSUSAIH->recordCount()));
    // The towns of the AIH's state.
    const QString uf = aihFrTexto(CPSSUSAIH, "AIH_PAC_UF").trimmed();
    m_ui->cbMunicipio->clear();
    if (!uf.isEmpty()) {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT M.MUNCOD, M.MUNNOMEX FROM CADMUN M JOIN CADUF U ON (U.UFCOD = M.UFCOD) WHERE U.UFSIGLA = :UF "
                                "ORDER BY M.MUNNOMEX"));
        q.setParam(QStringLiteral("UF"), uf);
        q.open();
        for (; !q.eof(); q.next()) m_ui->cbMunicipio->addItem(aihFrTexto(&q, "MUNNOMEX").trimmed(), aihFrTexto(&q, "MUNCOD").trimmed());
    }
    m_ui->PageControlIAH->setCurrentIndex(0);
    // Called by hand because selecting a page that is already current sends no signal. Without it,
    // reloading while on the first page would leave the other pages' datasets as the former
    // attendance had them.
    paginaMudou();
    mostraRegistro();
    estadoBotoes();
}

// Reads the rows of the same attendance again after a save or deletion and returns to the given
// number. Unlike CarregaAIH it keeps the current page, the town list and the loaded attendance
// data. An empty number leaves the dataset on its first row.
void TFrLancaAIH::reabre(const QString& numero)
{
    CPSSUSAIH->close();
    CPSSUSAIH->setParam(QStringLiteral("CODIGOCPS"), m_cps);
    CPSSUSAIH->open();
    if (!numero.isEmpty()) CPSSUSAIH->locate(QStringLiteral("AIH_NUM_AIH"), {numero});
    m_ui->xAIH->setText(QString::number(CPSSUSAIH->recordCount()));
    estadoBotoes();
}

void TFrLancaAIH::paginaMudou()
{
    QWidget* pagina = m_ui->PageControlIAH->currentWidget();
    // The procedure lines are fetched only while their page is in front and dropped when it is
    // left, so moving through records on other pages does not run that query.
    if (pagina == m_ui->tsProcRealizados) abreProcedimentos();
    else AIHPROC->close();
    if (pagina == m_ui->TabCidSecundario) {
        db::DataSet* cids = DadosProntuario() ? DadosProntuario()->CPS5 : nullptr;
        // Closed and opened again to show what was stored elsewhere, but only when no diagnosis is
        // being typed: in editing it fails this test, is still open for the next one, and keeps
        // the unsaved text.
        if (cids && cids->state() == db::State::Browse) cids->close();
        if (cids && !cids->active()) cids->open();
    }
    if (pagina == m_ui->TabRegistroCivil) {
        // A newborn being typed is kept when the page is shown again; in browsing or closed, the
        // list is read anew for the present attendance. Leaving the page follows the same rule and
        // closes the list only in browsing.
        if (REGCIVIL->state() == db::State::Browse || !REGCIVIL->active()) {
            REGCIVIL->close();
            REGCIVIL->setParam(QStringLiteral("CODIGOCPS"), m_cps);
            REGCIVIL->open();
        }
    } else if (REGCIVIL->state() == db::State::Browse) {
        REGCIVIL->close();
    }
}

void TFrLancaAIH::abreProcedimentos()
{
    AIHPROC->close();
    const bool comTratamento = CPSSUSAIH->active() && !CPSSUSAIH->isEmpty() && !CPSSUSAIH->fieldByName(QStringLiteral("TRATAMENTO"))->isNull();
    AIHPROC->setSqlLine(1, comTratamento ? QStringLiteral("WHERE TRATAMENTO = :TRATAMENTO") : QString());
    if (comTratamento) AIHPROC->setParam(QStringLiteral("TRATAMENTO"), CPSSUSAIH->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger());
    AIHPROC->setParam(QStringLiteral("NUMAIH"), aihFrTexto(CPSSUSAIH, "AIH_NUM_AIH"));
    AIHPROC->open();
}

// ---------------------------------------------------------------- record actions

void TFrLancaAIH::BotaoIncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!CPSSUSAIH->active() || CPSSUSAIH->state() != db::State::Browse || m_cps <= 0) return;
    // The attendance may have been changed since the page was loaded, so its data is read again
    // just before append(), which fills the new row from the rules.
    m_regras->atendimento.carrega(m_cps);
    CPSSUSAIH->append();
    mostraRegistro();
}

void TFrLancaAIH::BotaoAlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty() || CPSSUSAIH->state() != db::State::Browse) return;
    CPSSUSAIH->edit();
}

void TFrLancaAIH::BotaoCancelarClick()
{
    if (!editando()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria realmente de abortar as alterações?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // The order matters: CarregaAIH returns at once while a row is being typed, so the edit has to
    // be cancelled before the reload can bring the stored rows back. Answering no leaves the
    // typing as it was.
    CPSSUSAIH->cancel();
    CarregaAIH(0);
}

void TFrLancaAIH::BotaoExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty() || CPSSUSAIH->state() != db::State::Browse) return;
    // The DELETE finds its row by the number, so a row without one is not offered for deletion.
    if (aihFrTexto(CPSSUSAIH, "AIH_NUM_AIH").trimmed().isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente Excluir?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    CPSSUSAIH->remove();
    reabre(QString());
}

void TFrLancaAIH::BotaoAuditoriaClick()
{
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty()) return;
    // A new AIH has no inclusion to show until it is saved.
    if (CPSSUSAIH->state() == db::State::Insert) {
        ui::information(QStringLiteral("Grave a AIH antes de consultar a auditoria."));
        return;
    }
    const auto t = [this](const char* c) { return aihFrTexto(CPSSUSAIH, c); };
    MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), t("IP1"), t("VERSAO1"), t("IP2"), t("VERSAO2"));
}

void TFrLancaAIH::BotaoAvancarClick()
{
    if (!CPSSUSAIH->active() || CPSSUSAIH->state() != db::State::Browse) return;
    CPSSUSAIH->next();
    // The procedure query is not tied to the record source, so after moving it has to be run again
    // for the new AIH. On other pages it is closed and this is not needed.
    if (m_ui->PageControlIAH->currentWidget() == m_ui->tsProcRealizados) abreProcedimentos();
}

void TFrLancaAIH::BotaoVoltarClick()
{
    if (!CPSSUSAIH->active() || CPSSUSAIH->state() != db::State::Browse) return;
    CPSSUSAIH->prior();
    if (m_ui->PageControlIAH->currentWidget() == m_ui->tsProcRealizados) abreProcedimentos();
}

void TFrLancaAIH::BuscarNumAIHClick()
{
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!resposta || resposta->trimmed().isEmpty()) return;
    // The typed text is cut to 13 characters, the length of the number as the mask stores it:
    // twelve digits and one more, without the hyphen.
    const QVariant cps = aihFrValor(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPSSUSAIH WHERE AIH_NUM_AIH = :N"),
                                    {{QStringLiteral("N"), resposta->trimmed().left(13)}});
    if (cps.isNull()) {
        ui::warning(QStringLiteral("AIH não Encontrada"));
        return;
    }
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    cps1->close();
    cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=%1").arg(cps.toLongLong()));
    cps1->open();
    CarregaAIH(0);
}

// Whether the stay is below half the one allowed for the requested procedure:
// asks to release the length-of-stay critique.
void TFrLancaAIH::checaPermanencia()
{
    const QString solicitado = aihFrTexto(CPSSUSAIH, "AIH_PROC_SOLIC").trimmed();
    // A row already released with "007" is not asked about again, and with no requested procedure
    // there is no allowed stay to compare with.
    if (solicitado.isEmpty() || aihFrTexto(CPSSUSAIH, "AIH_COD_AUT7") == QLatin1String("007")) return;
    const QDate saida = CPSSUSAIH->fieldByName(QStringLiteral("AIH_DT_SAI"))->asDate();
    const QDate entrada = CPSSUSAIH->fieldByName(QStringLiteral("AIH_DT_INT"))->asDate();
    if (!saida.isValid() || !entrada.isValid()) return;
    const int permitida = aihFrValor(QStringLiteral("SELECT FIRST 1 S.PERMANENCIA FROM SERVICOS S JOIN CONVENIO C ON (C.TABHON = S.TABELA) "
                                                    "WHERE C.CONVENIO = :CONV AND S.GRUPOSUS || S.A_CODAMB = :P"),
                                     {{QStringLiteral("CONV"), m_regras->atendimento.cps.value(QStringLiteral("CONVENIO"))},
                                      {QStringLiteral("P"), solicitado}})
                              .toInt();
    // Leaving on the day of admission counts as one day, and so does an exit dated before the
    // entry, so the stay is never zero or negative.
    const qint64 dias = std::max<qint64>(1, entrada.daysTo(saida));
    // With 7 days allowed, a stay of 3 gives about 42.9% and raises the question, while 4 gives
    // about 57.1% and passes; exactly half also passes. A procedure with no allowed stay found
    // gives 0 and is skipped, which also avoids dividing by zero.
    if (permitida <= 0 || dias * 100.0 / permitida >= 50 || m_regras->atendimento.c("MOTIVO") == QLatin1String("2")) return;
    const bool libera = ui::showMessage(ui::MsgKind::Confirmation,
                                        QStringLiteral("Permanência inferior a 50% da permitida \nSolicitar Liberação da Crítica?"),
                                        ui::Buttons::YesNo) == ui::Answer::Yes;
    // A refusal stores "000", which does not count as released above, so the question returns at
    // the next save while the stay is still short.
    CPSSUSAIH->fieldByName(QStringLiteral("AIH_COD_AUT7"))->setValue(libera ? QStringLiteral("007") : QStringLiteral("000"));
}

// Finds the attendance that holds a number after a save was refused for it. It looks every 50 ms
// for about three seconds and returns an empty text if no holder appears. The window waits
// meanwhile, since the loop sleeps in the calling thread.
QString TFrLancaAIH::donoDoNumero(const QString& numero)
{
    // Another station's row not committed yet: its holder shows once it is.
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        db::Database* banco = SGBD()->Fatura;
        // Each turn opens its own transaction and ends it: one that reads a fixed snapshot would
        // go on missing a row committed after it began. It also keeps this reading apart from
        // TransFatura, where the refused save is still being undone.
        db::Transaction tr(banco);
        db::Query q(banco, &tr);
        q.setSql(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPSSUSAIH WHERE AIH_NUM_AIH = :N"));
        q.setParam(QStringLiteral("N"), numero);
        q.open();
        const QString dono = q.isEmpty() ? QString() : q.field(0)->asString();
        q.close();
        tr.commit();
        if (!dono.isEmpty() || relogio.elapsed() > 3000) return dono;
        QThread::msleep(50);
    }
}

// Stores the row being typed, and for a new one also its associated diagnosis, then reads the rows
// again. It leaves by exception when the number is taken or the database refuses, so code placed
// after a call to it runs only when the save succeeded.
void TFrLancaAIH::grava()
{
    // These values are taken before posting, because afterwards the dataset is back in browsing
    // and can no longer tell whether the row was new.
    const bool novo = CPSSUSAIH->state() == db::State::Insert;
    const QString numero = aihFrTexto(CPSSUSAIH, "AIH_NUM_AIH").trimmed();
    const QString associada = aihFrTexto(CPSSUSAIH, "AIH_CID_C_ASS").trimmed();
    const int cps = CPSSUSAIH->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    const QString duplicado = QStringLiteral("Número AIH já existente, Código de Atendimento: ");
    // This first look applies to new rows and only when the parameter asks for it; it gives a
    // quick answer but cannot rule out another station storing the number a moment later. The
    // handling around post() below covers that case.
    if (novo && ValidaAIH) {
        const QString dono = aihFrValor(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPSSUSAIH WHERE AIH_NUM_AIH = :N"), {{QStringLiteral("N"), numero}})
                                 .toString();
        if (!dono.isEmpty()) {
            ui::information(duplicado + dono);
            // The user has already been told, so the save is abandoned with an Abort, which
            // carries no further message of its own.
            throw db::Abort();
        }
    }
    {
        // The AIH and, for a new one, its associated-causes diagnosis: one commit.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        try {
            CPSSUSAIH->post();
        } catch (const db::Error& e) {
            // The number is held by the key: another station took it first.
            if (!db::isUniqueViolation(e) && !db::isLockConflict(e)) throw;
            ui::information(duplicado + donoDoNumero(numero));
            throw db::Abort();
        }
        if (novo && !associada.isEmpty()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("INSERT INTO CPS5 (CODIGOCPS, CID10) VALUES (:C, :CID)"));
            q.setParam(QStringLiteral("C"), cps);
            // The diagnosis is cut to four characters, a letter and three digits as in the mask of
            // the associated-cause field.
            q.setParam(QStringLiteral("CID"), associada.left(4));
            q.execSQL();
        }
        unidade.store();
    }
    // The diagnosis was inserted by a separate statement, so an open diagnoses' dataset does not
    // know about it until it is read again. One with a row being typed is left alone.
    if (TDadosProntuario* pr = DadosProntuario(); pr && pr->CPS5 && pr->CPS5->active() && pr->CPS5->state() == db::State::Browse) {
        pr->CPS5->close();
        pr->CPS5->open();
    }
    reabre(numero);
}

void TFrLancaAIH::BotaoSalvarClick()
{
    if (!editando()) return;
    ExigeDireitoDeGravar(this, *CPSSUSAIH);
    // Typed texts not written yet go to their rules first.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->hasPendingText() && !e->commit()) return;
    // Comes after the pending texts are written, since it reads the dates and the procedure from
    // the dataset, and before grava, since its answer goes into a field of the row that is about
    // to be posted.
    checaPermanencia();
    const QString principal = aihFrTexto(CPSSUSAIH, "AIH_CID_PRI").trimmed().toUpper();
    // Principal diagnoses beginning with S or T bring up a reminder when no associated one is
    // given. It is a notice and not a refusal: the save goes on after it.
    if ((principal.startsWith(QLatin1Char('S')) || principal.startsWith(QLatin1Char('T'))) && aihFrTexto(CPSSUSAIH, "AIH_CID_C_ASS").trimmed().isEmpty())
        ui::information(QStringLiteral("Informe o CID sencundário"));
    grava();
}

// ---------------------------------------------------------------- presentation stamps

void TFrLancaAIH::MudarTodosApresentacaoClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    db::DataSet* linhas = DadosConta()->CPS2;
    const QString apres = aihFrTexto(CPSSUSAIH, "AIH_APRES").trimmed();
    // The treatment is taken from the text on the screen, not from the field. When it is a number,
    // the pass is limited to that treatment; empty or not numeric, it covers all the attendance's
    // lines.
    const QString tratamento = m_ui->w_Tratamento->text().trimmed();
    const int cps = CPSSUSAIH->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    const QString onde = QStringLiteral("WHERE CODIGOCPS2=:CODIGOCPS");
    // The account's lines again, whatever happens.
    AihAoSair volta([linhas, onde, cps, this] {
        if (linhas->state() != db::State::Browse && linhas->active()) linhas->cancel();
        linhas->close();
        linhas->setSqlLine(6, onde);
        linhas->setParam(QStringLiteral("CODIGOCPS"), cps);
        linhas->open();
        abreProcedimentos();
    });
    linhas->close();
    bool ok = false;
    const int codTratamento = tratamento.toInt(&ok);
    linhas->setSqlLine(6, ok ? onde + QStringLiteral(" AND TRATAMENTO=") + QString::number(codTratamento) : onde);
    linhas->setParam(QStringLiteral("CODIGOCPS"), cps);
    linhas->open();
    int conta = 0;
    m_ui->w_processo->setText(QStringLiteral("Processo:0"));
    {
        // Every line or none: a line refused by its rules undoes the pass.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        // The lines as opened: storing one may move the dataset or add others.
        QVariantList chaves;
        for (linhas->first(); !linhas->eof(); linhas->next()) chaves << linhas->fieldByName(QStringLiteral("INDICE"))->value();
        for (const QVariant& chave : std::as_const(chaves)) {
            // Counted before the line is looked for, so the number shown in a refusal is the
            // line's place in the list as opened, even if an earlier one could no longer be found.
            ++conta;
            if (!linhas->locate(QStringLiteral("INDICE"), {chave})) continue;
            const QString codigo = aihFrTexto(linhas, "GRUPOSUS").trimmed() + aihFrTexto(linhas, "CODIGOAMB").trimmed();
            try {
                linhas->edit();
                linhas->fieldByName(QStringLiteral("APRESENTACAO"))->setValue(apres);
                linhas->post();
            } catch (const std::exception& e) {
                // The line's own refusal was shown (db::Abort); a database error is told here.
                const auto* erro = dynamic_cast<const db::Error*>(&e);
                // The refused line is taken out of editing before the message is shown. The Abort
                // thrown afterwards leaves the block without store(), which undoes the lines
                // already changed.
                if (linhas->state() != db::State::Browse) linhas->cancel();
                ui::warning(QStringLiteral("A linha %1 (%2) foi recusada: nenhuma linha teve a apresentação alterada.%3")
                                .arg(conta)
                                .arg(codigo, erro ? QLatin1Char('\n') + erro->lines().join(QLatin1Char('\n')) : QString()));
                throw db::Abort();
            }
            m_ui->w_processo->setText(QStringLiteral("Processo:%1").arg(conta));
            // Lets the counter be repainted during a long pass while holding back clicks and keys,
            // which could otherwise start another action on the same lines halfway through.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        unidade.store();
    }
    ui::information(QStringLiteral("Processo Concluido"));
}

void TFrLancaAIH::MudarApresentacaoVaziaClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!CPSSUSAIH->active() || CPSSUSAIH->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Você tem certeza?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    const QString apres = aihFrTexto(CPSSUSAIH, "AIH_APRES").trimmed();
    const int cps = CPSSUSAIH->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    int conta = 0;
    m_ui->w_processo->setText(QStringLiteral("Processo:0"));
    {
        // One statement, one commit: the empty lines of the attendance.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // NULL, empty and blank-only values all count as lacking a presentation. The update goes
        // straight to the table, not through the lines' dataset, so that dataset's own handlers do
        // not run and it has to be reopened afterwards.
        q.setSql(QStringLiteral("UPDATE CPS2 SET APRESENTACAO = :A WHERE CODIGOCPS2 = :C AND COALESCE(TRIM(APRESENTACAO), '') = ''"));
        q.setParam(QStringLiteral("A"), apres);
        q.setParam(QStringLiteral("C"), cps);
        conta = q.execSQL();
        unidade.store();
    }
    m_ui->w_processo->setText(QStringLiteral("Processo:%1").arg(conta));
    db::DataSet* linhas = DadosConta()->CPS2;
    // A line being typed in the account is not disturbed; the dataset is read again only when it
    // is open and browsing.
    if (linhas->active() && linhas->state() == db::State::Browse) {
        linhas->close();
        linhas->open();
    }
    abreProcedimentos();
    // Told once the pass stored its lines (none may have lacked it); a failure
    // reaches the error handler and nothing of the pass is kept.
    ui::information(QStringLiteral("Processo Concluido"));
}

// ---------------------------------------------------------------- import

void TFrLancaAIH::ImportarAutorizadorClick()
{
    ExigeDireito(this, "INCLUIR");
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The day is cut out of the date: 05/03/2026 gives "03" and "2026", joined as "032026". This
    // is the form the presentation field stores, with the slash shown by its mask and not kept.
    const QString padrao = hoje.mid(3, 2) + hoje.mid(6, 4);
    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Apresentação ex. 032026"), QStringLiteral("Mes/Ano"), padrao);
    // Closing the prompt keeps the current month as the presentation and goes on; it is an empty
    // file choice that ends the import.
    const QString apres = resposta ? resposta->trimmed() : padrao;
    const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
    if (arquivo.isEmpty()) return;
    importa(arquivo, apres);
}

void TFrLancaAIH::importa(const QString& arquivo, const QString& apresentacao)
{
    // A row being typed would be lost, because the import closes and reopens this same dataset for
    // each line.
    if (editando()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("Não foi possível ler o arquivo %1").arg(arquivo));
        return;
    }
    const QStringList linhas = autorizador::linhas(f.readAll());

    m_ui->BotaoImportarAutorizador->setEnabled(false);
    m_ui->ProgressBar1->setRange(0, static_cast<int>(linhas.size()));
    // The exit date, the exit reason and the race are normally required, and the import lets rows
    // be stored without them.
    const char* const livres[] = {"AIH_DT_SAI", "AIH_MOT_COB", "AIH_PAC_RACA_COR"};
    // The screen comes back on every way out, a failure included.
    AihAoSair restaura([this, livres] {
        if (editando()) CPSSUSAIH->cancel();
        m_regras->checaRegistro = true;
        m_regras->checaCartao = true;
        m_ui->BotaoImportarAutorizador->setEnabled(true);
        m_ui->ProgressBar1->setValue(0);
        CPSSUSAIH->close();
        CPSSUSAIH->setSqlLine(1, QStringLiteral("WHERE A.CODIGOCPS = :CODIGOCPS"));
        CarregaAIH(0);
        for (const char* c : livres)
            if (db::Field* fl = CPSSUSAIH->findField(QLatin1String(c))) fl->required = true;
    });
    // The two checks are lowered only after the restoring object exists, so no way out of the
    // method can leave them off for rows typed by hand.
    m_regras->checaRegistro = false;
    m_regras->checaCartao = false;

    int criados = 0;
    int numeroLinha = 0;
    // Remembers the field being written so that a failure can name it. It is emptied before
    // post(), since a refusal there concerns the row as a whole and the message then gives the
    // line number alone.
    QString campoAtual;
    {
        // The whole file or nothing.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        try {
            for (const QString& linha : std::as_const(linhas)) {
                ++numeroLinha;
                campoAtual.clear();
                const autorizador::Linha lida = autorizador::le(linha);
                const QString& paciente = lida.paciente;
                if (paciente.isEmpty()) continue;
                bool ok = false;
                const qlonglong codigoPac = paciente.toLongLong(&ok);
                if (!ok) continue;
                // Among the patient's attendances that match, the one with the latest A_DATAFAT is
                // taken, and the highest code decides between equal dates. Lines with no numeric
                // patient code or no such attendance are skipped without stopping the import.
                const QVariant cps = aihFrValor(QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1 WHERE CODIGOPLA = 7 AND CODIGOPAC = :P "
                                                               "ORDER BY A_DATAFAT DESC, CODIGOCPS DESC"),
                                                {{QStringLiteral("P"), codigoPac}});
                if (cps.isNull()) continue;
                CPSSUSAIH->close();
                CPSSUSAIH->setParam(QStringLiteral("CODIGOCPS"), cps.toInt());
                CPSSUSAIH->open();
                // An attendance that already has an AIH is skipped. Importing a file again
                // therefore adds nothing for those lines, and a second line leading to the same
                // attendance is passed over as well.
                if (!CPSSUSAIH->isEmpty()) continue;
                for (const char* c : livres) CPSSUSAIH->fieldByName(QLatin1String(c))->required = false;
                // Filled from its own attendance, then the line's fields.
                m_regras->atendimento.carrega(cps.toInt());
                CPSSUSAIH->append();
                const auto poe = [&](const char* campo, const QVariant& v) {
                    campoAtual = QLatin1String(campo);
                    CPSSUSAIH->fieldByName(QLatin1String(campo))->setValue(v);
                };
                if (!lida.numeroAih.isEmpty()) poe("AIH_NUM_AIH", lida.numeroAih);
                poe("CODIGOCPS", cps.toInt());
                poe("AIH_IDENT", QStringLiteral("01"));
                poe("AIH_APRES", apresentacao);
                for (const autorizador::Campo& c : lida.campos) {
                    if (!c.data) {
                        poe(c.nome, c.texto);
                        continue;
                    }
                    campoAtual = QLatin1String(c.nome);
                    // An empty date leaves whatever the rules filled in, while a text field is
                    // written even when empty. Dates come as year, month and day: 20260305 is 5
                    // March 2026. An impossible date stops the import rather than being dropped.
                    if (c.texto.isEmpty()) continue;
                    const QDate d = QDate::fromString(c.texto, QStringLiteral("yyyyMMdd"));
                    if (!d.isValid()) {
                        ui::error(QStringLiteral("Data inválida \"%1\"").arg(c.texto));
                        throw db::Abort();
                    }
                    poe(c.nome, d);
                }
                campoAtual.clear();
                CPSSUSAIH->post();
                ++criados;
                // The bar jumps to the number of the line just stored; skipped lines do not move
                // it until the next row is created.
                m_ui->ProgressBar1->setValue(numeroLinha);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        } catch (const db::Abort&) {
            ui::error(QStringLiteral("Importação interrompida na linha %1%2: nenhuma AIH do arquivo foi gravada.")
                          .arg(numeroLinha)
                          .arg(campoAtual.isEmpty() ? QString() : QStringLiteral(", campo ") + campoAtual));
            return;
        } catch (const db::Error& e) {
            ui::error(QStringLiteral("Importação interrompida na linha %1%2: nenhuma AIH do arquivo foi gravada.\n%3")
                          .arg(numeroLinha)
                          .arg(campoAtual.isEmpty() ? QString() : QStringLiteral(", campo ") + campoAtual)
                          .arg(db::isUniqueViolation(e) ? QStringLiteral("Número AIH já existente.") : e.lines().join(QLatin1Char('\n'))));
            return;
        }
        unidade.store();
    }
    // Shown after the unit has stored the rows but before the screen is restored, as the restoring
    // object acts when the method ends. The count is of rows created, which skipped lines make
    // smaller than the number of lines in the file.
    ui::information(QStringLiteral("Importação Concluída\n%1 registros").arg(criados));
}
