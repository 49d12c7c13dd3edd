/*
 * Runs the surgical bulletin window around one NOTASALA1 row held in NotaSala1. The constructor
 * sets up the queries, the row's rules, the controls and the combos, and showEvent loads the
 * newest bulletin the first time. Searches and saves bring up a bulletin through mostra, which
 * replaces the WHERE line of the select. The signals of xNotaSala1 then lead to atualizaEstado for
 * the buttons and to mostraRegistro for the combos and the attendance's header. The checks of a
 * row hang on the data set and its fields in montaRegras, and ConfirmarClick stores it.
 */
#include "surgery/BoletimCirurgico.h"

#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <optional>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/xBuscaCIDPac.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProc.h"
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
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "surgery/BoletimConsumo.h"
#include "surgery/BoletimRegras.h"
#include "ui_BoletimCirurgico.h"

namespace {

// The WHERE line of the bulletin's select (its third line).
constexpr int kLinhaWhere = 2;

// Used twice: to build the select and as the column list given to registro::comandos. A new column
// of the bulletin belongs here so that both stay in step.
const char* const kColunasBoletim[] = {
    "NUMERO",      "DATA",        "CODIGOINT",      "TRATAMENTO",   "DESC_TRATAMENTO", "SALA",         "INICIOCIR",   "FINALCIR",
    "CID",         "CIRURGIAO",   "AUXILIAR1",      "AUXILIAR2",    "AUXILIAR3",       "INSTRUMENTADOR", "ANESTESISTA", "TIPO",
    "ESTADOCIRURG", "RISCOCIRURG", "TIPOCOBRANCA",  "RESUMOMEDICO", "OPME",            "DIAGNOSTICOPRE", "DIAGNOSTICOPOS",
    "USERMEDICO",  "TIPOANEST",   "INICIOANEST",    "FINALANEST",   "TIPOANESTESIA",   "KIT",          "RESUMOANEST", "USERANESTESISTA",
    "USER1",       "DATA1",       "USER2",          "DATA2"};

// Each column is prefixed with the alias NotaSala1, so every statement built on this text must
// give the table that alias.
QString boletimSelectColunas()
{
    QStringList c;
    for (const char* n : kColunasBoletim) c << QStringLiteral("NotaSala1.") + QLatin1String(n);
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", "));
}

// A date-time column shown and typed in `formato`; a two-digit year is of this century.
void boletimMomento(db::Field* f, const QString& formato)
{
    f->onGetText = [formato](const db::Field& c, bool) { return c.isNull() ? QString() : c.asDateTime().toString(formato); };
    f->onSetText = [formato](db::Field& c, const QString& texto) {
        QString t = texto;
        t.remove(u'_');
        // An untouched mask holds only blanks and separators: "__/__/__ __:__" loses them all,
        // nothing is left, and the column becomes null and is not refused as a bad date.
        if (t.remove(u'/').remove(u':').trimmed().isEmpty()) {
            c.setValue(QVariant());
            return;
        }
        QDateTime d = QDateTime::fromString(texto.trimmed(), formato);
        if (!d.isValid()) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é uma data e hora válida").arg(texto.trimmed()));
        // In the short format "15/03/24 10:30" is read as 1924, which is before 1950 and so
        // becomes 2024. The second test is needed because "yyyy" also contains "yy"; a year typed
        // with four digits is left alone.
        if (formato.contains(QLatin1String("yy")) && !formato.contains(QLatin1String("yyyy")) && d.date().year() < 1950)
            d = d.addYears(100);
        c.setValue(d);
    };
}

}  // namespace

// Builds the window without choosing a bulletin; showEvent loads the newest one if NotaSala1 is
// still closed by then.
TBoletimCirurgico::TBoletimCirurgico(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TBoletimCirurgico>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("BoletimCirurgico"));
    TSGBD& s = *SGBD();

    NotaSala1 = new db::DataSet(s.Fatura, s.TransFatura, this);
    NotaSala1->setObjectName(QStringLiteral("NotaSala1"));
    // Each list entry is one numbered line of the statement. The WHERE must stay the third, since
    // mostra and Navega replace it by its index.
    NotaSala1->setSql(QStringList{boletimSelectColunas(), QStringLiteral("FROM NOTASALA1 NotaSala1"),
                                  QStringLiteral("WHERE NUMERO = ( SELECT MAX( NUMERO ) FROM NOTASALA1 )"),
                                  QStringLiteral("ORDER BY NotaSala1.NUMERO"), QStringLiteral("DESC")});
    QStringList colunas;
    for (const char* c : kColunasBoletim) colunas << QLatin1String(c);
    registro::comandos(NotaSala1, QStringLiteral("NOTASALA1"), QStringLiteral("NUMERO"), colunas);
    // Reads back a single row by its key, independent of the WHERE line in force at the moment.
    NotaSala1->setRefreshSql(boletimSelectColunas() + QStringLiteral(" FROM NOTASALA1 NotaSala1 WHERE NotaSala1.NUMERO = :NUMERO"));
    // The number is drawn at the post; the one shown while typing is a preview.
    NotaSala1->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_NOTASALA1"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    NotaSala1->insertedRowLine = {kLinhaWhere, QStringLiteral("WHERE NUMERO = :NOVO_NUMERO"), QStringLiteral("NOVO_NUMERO")};
    xNotaSala1 = new db::DataSource(NotaSala1, this);
    // Editing starts only through the buttons and the window's operations.
    xNotaSala1->autoEdit = false;

    Paciente = new db::Query(s.Fatura, s.TransFatura, this);
    // The inner joins make an attendance without a patient or insurer come back empty, while a
    // missing responsible physician is tolerated. A CODIGOPLA other than 1 or 2, null included,
    // reads as 'Internamento'. The COALESCE calls are needed because joining text with a null
    // gives null; a missing GRUPOSUS becomes '00'.
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT CPS1.CONVENIO, CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.MATRICULA, CPS1.A_GUIA, CPS1.A_TIPO, CPS1.A_CID, "
                       "CPS1.CODIGOPAC, CPS1.CODIGOCPS, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.PRINCIPAL, CPS1.MEDRESP, CPS1.CODIGOPLA, "
                       "CONVENIO.A_NOME AS A_NOME1, MEDICOS.A_NOME AS A_NOME2, PACIENTE.A_NOME, PACIENTE.OBSERVACAOMED, CONVENIO.FROMCONVENIO, "
                       "CASE CPS1.CODIGOPLA WHEN 1 THEN 'Ambulatório' WHEN 2 THEN 'Emergência' ELSE 'Internamento' END AS CODIGOPLA1, "
                       "COALESCE(CPS1.GRUPOSUS, '00') || COALESCE(CPS1.PRINCIPAL, '') AS CODIGOPRINCIAL"),
        QStringLiteral("FROM CPS1"), QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("INNER JOIN CONVENIO ON (CONVENIO.CONVENIO = CPS1.CONVENIO)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), QStringLiteral("WHERE CPS1.CODIGOCPS = :W_PACIENTE")});

    Inter2 = new db::Query(s.Fatura, s.TransFatura, this);
    // Starts with a condition meant to find nothing. abreInter2 replaces the line with index 4,
    // the WHERE, so the four lines before it must keep their number.
    Inter2->setSql(QStringList{QStringLiteral("SELECT Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.CONVENIO, Inter2.A_DATA, Inter2.A_ENVIO, "
                                              "Inter2.INTER2NO, Tratamento.NOME, Tratamento.A_CODAMB, Convenio.A_NOME"),
                               QStringLiteral("FROM INTER2 Inter2"),
                               QStringLiteral("LEFT JOIN TRATAMENTO Tratamento ON (Tratamento.TRATAMENTO = Inter2.TRATAMENTO)"),
                               QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = Inter2.CONVENIO)"),
                               QStringLiteral("WHERE Inter2.CODIGOINT = 0"), QStringLiteral("ORDER BY Inter2.INTER2NO"), QStringLiteral("ASC")});

    Sala = new db::Query(s.Fatura, s.TransFatura, this);
    Sala->setSql(QStringList{QStringLiteral("SELECT SALA, NOME"), QStringLiteral("FROM SALA"), QStringLiteral("ORDER BY NOME")});
    Medicos = new db::Query(s.Fatura, s.TransFatura, this);
    Medicos->setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB"), QStringLiteral("FROM MEDICOS"),
                                QStringLiteral("WHERE ATIVO IS DISTINCT FROM 'N'"), QStringLiteral("ORDER BY A_NOME")});
    Kits = new db::Query(s.Fatura, s.TransFatura, this);
    Kits->setSql(QStringList{QStringLiteral("SELECT PACOTE, NOME FROM PACOTE1"), QStringLiteral("WHERE PACOTE >= 1"), QStringLiteral("ORDER BY NOME")});
    TiposAnestesia = new db::Query(s.Fatura, s.TransFatura, this);
    TiposAnestesia->setSql(QStringList{QStringLiteral("SELECT INDICE, NOME"), QStringLiteral("FROM TIPO_ANESTESIA"), QStringLiteral("ORDER BY NOME")});

    Cirurgias = new db::Query(s.Fatura, s.TransFatura, this);
    // Lists the surgeries still lacking a start or an end time. A bulletin drops out once both are
    // filled, which is why ConfirmarClick reopens this query when its page is showing.
    Cirurgias->setSql(QStringList{
        QStringLiteral("SELECT N1.NUMERO, N1.DATA, N1.CODIGOINT,  N1.INICIOCIR, N1.FINALCIR, P.A_NOME AS NOMEPACIENTE, S.NOME"),
        QStringLiteral("FROM NOTASALA1 N1"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=N1.CODIGOINT)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)"), QStringLiteral("LEFT JOIN SALA S ON (S.SALA=N1.SALA)"),
        QStringLiteral("WHERE (N1.FINALCIR IS NULL) OR (N1.INICIOCIR IS NULL)"), QStringLiteral("ORDER BY N1.NUMERO"), QStringLiteral("DESC")});
    Boletim = new db::Query(s.Fatura, s.TransFatura, this);
    Boletim->setSql(QStringList{
        QStringLiteral("SELECT NotaSala1.NUMERO, NotaSala1.DATA, NotaSala1.CODIGOINT, Tratamento.NOME"), QStringLiteral("FROM NOTASALA1"),
        QStringLiteral("LEFT JOIN CPS1 ON ( CPS1.CODIGOCPS = NotaSala1.CODIGOINT)"),
        QStringLiteral("LEFT JOIN INTER2 ON (INTER2.CODIGOINT = CPS1.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN TRATAMENTO ON (TRATAMENTO.TRATAMENTO = INTER2.TRATAMENTO)"), QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"),
        QStringLiteral("ORDER BY NotaSala1.NUMERO"), QStringLiteral("DESC")});

    NotaSalaMM = new db::DataSet(s.Fatura, s.TransFatura, this);
    NotaSalaMM->setObjectName(QStringLiteral("NotaSalaMM"));
    NotaSalaMM->setSql(QStringList{QStringLiteral("select * from notasalamm"), QStringLiteral("where notasala = :numero"),
                                   QStringLiteral("order by datahora"), QStringLiteral("asc")});
    NotaSalaMM->setInsertSql(QStringLiteral("INSERT INTO NOTASALAMM (INDICE, NOTASALA, TIPO, QTDE, OBSERVACAO, DATAHORA) "
                                            "VALUES (:INDICE, :NOTASALA, :TIPO, :QTDE, :OBSERVACAO, :DATAHORA)"));
    // The key is INDICE with NOTASALA, taken from the OLD_ values. NOTASALA is not among the
    // updated columns, so a row cannot be moved to another bulletin.
    NotaSalaMM->setModifySql(QStringLiteral("UPDATE NOTASALAMM SET TIPO = :TIPO, QTDE = :QTDE, OBSERVACAO = :OBSERVACAO, DATAHORA = :DATAHORA "
                                            "WHERE INDICE = :OLD_INDICE AND NOTASALA = :OLD_NOTASALA"));
    NotaSalaMM->setDeleteSql(QStringLiteral("DELETE FROM NOTASALAMM WHERE INDICE = :OLD_INDICE AND NOTASALA = :OLD_NOTASALA"));
    NotaSalaMM->keyFields = QStringLiteral("INDICE;NOTASALA");
    NotaSalaMM->generatorField = {QStringLiteral("INDICE"), QStringLiteral("gen_notasalamM"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Each row is committed as soon as it is posted, without waiting for "Confirmar". The commit
    // covers the whole transaction, which the other queries of this window share.
    NotaSalaMM->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    NotaSalaMM->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    // A new row starts with the present time and the number of the bulletin shown, or 0 when there
    // is none.
    NotaSalaMM->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "DATAHORA", QDateTime::currentDateTime());
        regra::poe(&ds, "NOTASALA", numeroAtual());
    };

    // The order matters: montaCombos fills m_combos, and atualizaEstado and mostraRegistro at the
    // end go through that list.
    montaRegras();
    montaControles();
    montaCombos();
    montaPaginas();
    montaBarra();

    Sala->open();
    Medicos->open();
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
    atualizaEstado();
    mostraRegistro();
}

TBoletimCirurgico::~TBoletimCirurgico()
{
    // m_ui is destroyed right after this body, but xNotaSala1 is a child and goes later, in
    // ~QWidget. A signal sent in between would reach handlers that use the form already gone.
    if (xNotaSala1) xNotaSala1->disconnect(this);
}

bool TBoletimCirurgico::editando() const { return registro::editando(NotaSala1); }

// Full access needs the user's parameter to be exactly "S"; a user without the parameter gets
// "NADA" and so no access.
bool TBoletimCirurgico::liberaAcesso() const
{
    return LeParametroUsuario(QStringLiteral("LiberaAcessoBC"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
}

// 0 stands for no bulletin, and callers test for it before they act.
qint64 TBoletimCirurgico::numeroAtual() const
{
    if (!registro::temLinha(NotaSala1)) return 0;
    const db::Field* f = NotaSala1->findField(QStringLiteral("NUMERO"));
    return f && !f->isNull() ? f->asLargeInt() : 0;
}

// Unlike numeroAtual, this accepts a row being inserted into an empty set, so the header can
// follow an attendance chosen for a new bulletin.
qint64 TBoletimCirurgico::atendimentoAtual() const
{
    if (!NotaSala1->active() || (NotaSala1->isEmpty() && !editando())) return 0;
    const db::Field* f = NotaSala1->findField(QStringLiteral("CODIGOINT"));
    return f && !f->isNull() ? f->asLargeInt() : 0;
}

// ---------------------------------------------------------------- rules of the row

void TBoletimCirurgico::montaRegras()
{
    // Rules are set on the field objects by column name, before the data is first loaded by
    // showEvent.
    const auto campo = [this](const char* n) { return NotaSala1->addField(QLatin1String(n)); };
    db::Field* data = campo("DATA");
    data->required = true;
    data->displayLabel = QStringLiteral("Data e Hora");
    boletimMomento(data, QStringLiteral("dd/MM/yyyy hh:mm"));
    // Start and end use a two-digit year, unlike DATA, and so pass through the century step of
    // boletimMomento. The format has to match the edit mask set in montaControles.
    boletimMomento(campo("INICIOCIR"), QStringLiteral("dd/MM/yy hh:mm"));
    boletimMomento(campo("FINALCIR"), QStringLiteral("dd/MM/yy hh:mm"));
    regra::soHora(NotaSala1, "INICIOANEST");
    regra::soHora(NotaSala1, "FINALANEST");
    db::Field* cps = campo("CODIGOINT");
    cps->required = true;
    cps->displayLabel = QStringLiteral("Atendimento");
    db::Field* cirurgiao = campo("CIRURGIAO");
    cirurgiao->required = true;
    cirurgiao->displayLabel = QStringLiteral("Cirurgião");
    db::Field* cobranca = campo("TIPOCOBRANCA");
    cobranca->required = true;
    cobranca->displayLabel = QStringLiteral("Tipo de Cobrança");
    campo("ANESTESISTA")->displayLabel = QStringLiteral("Anestesista");
    campo("TRATAMENTO")->displayLabel = QStringLiteral("Tratamento");
    db::Field* resumoAnest = campo("RESUMOANEST");
    db::Field* resumoMedico = campo("RESUMOMEDICO");

    // Empty text and text that is not a number both convert to 0 and skip the search; an
    // attendance left empty is a matter for the required flag above.
    cps->onValidate = [this](db::Field& f) {
        const qint64 novo = f.asString().trimmed().toLongLong();
        if (novo == 0) return;
        validaAtendimento(novo);
    };
    data->onChange = [this](db::Field&) { validaData(); };
    // Fills the first values of a new bulletin. USER1 and DATA1 record who created it and when,
    // and beforeDelete later compares USER1 with the user.
    NotaSala1->onNewRecord = [](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", static_cast<qint64>(ProximoCodigo(QStringLiteral("GEN_NOTASALA1"))));
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "OPME", QStringLiteral(" "));
        // Except where tipoEmpresa is "1", billing starts as "H". There the column starts without
        // this value, and being required it has to be chosen.
        if (boletim::tipoEmpresa() != QLatin1String("1")) regra::poe(&ds, "TIPOCOBRANCA", QStringLiteral("H"));
    };
    // The rights are asked by the rows themselves: an editor typed into, a
    // search that edits and the buttons all come this way.
    NotaSala1->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    // Refusals come before the row enters edit state: first the right, then the discharge. Only a
    // row that passes both gets its header loaded.
    NotaSala1->beforeEdit = [this](db::DataSet& ds) {
        ExigeDireito(this, "ALTERAR");
        // The discharge is read as stored now, whatever full access says.
        if (boletim::atendimentoDeAlta(regra::tx(&ds, "CODIGOINT").toLongLong()))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel Alterar"));
        // Puts Paciente on this row's attendance before editing begins.
        mostraCabecalho(regra::tx(&ds, "CODIGOINT").toLongLong());
    };
    // The last change is kept apart from the creation in USER1 and DATA1, and BotaoAuditoriaClick
    // shows both pairs.
    NotaSala1->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    // Warns only, and only for a new bulletin: when one already exists for the same attendance and
    // treatment its number is shown, and the post still goes on.
    NotaSala1->beforePost = [](db::DataSet& ds) {
        if (ds.state() != db::State::Insert) return;
        const QString tratamento = regra::tx(&ds, "TRATAMENTO");
        const qint64 existente = boletim::boletimExistente(regra::tx(&ds, "CODIGOINT").toLongLong(), tratamento.toLongLong());
        if (existente > 0)
            ui::information(QStringLiteral("Boletim cirúrgico já existente. Número: ") + QString::number(existente) + QLatin1Char('\r') +
                            QStringLiteral("Atenção ao criar um novo Boletim."));
    };
    // Checks the right and the discharge again at the row itself, then asks once more when the
    // bulletin was created by someone else.
    NotaSala1->beforeDelete = [this](db::DataSet& ds) {
        ExigeDireito(this, "EXCLUIR");
        if (boletim::atendimentoDeAlta(regra::tx(&ds, "CODIGOINT").toLongLong()))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel Alterar"));
        const QString criador = regra::tx(&ds, "USER1");
        // A bulletin without a recorded creator, or one created by the current user, is deleted
        // without this extra question.
        if (!criador.isEmpty() && criador != Sessao().UsuarioEmUso) {
            const QString texto = QStringLiteral("Atenção! Esse pedido não foi feito por você ") + boletim::apelidoUsuario(Sessao().UsuarioEmUso) +
                                  QLatin1Char('\r') + QStringLiteral("Esse pedido foi feito pelo usuário ") + NomeDoUsuario(criador) +
                                  QLatin1Char('\r') + QStringLiteral("Deseja Realmente Alterar esse Pedido?");
            if (ui::showMessage(ui::MsgKind::Confirmation, texto, ui::Buttons::YesNo) != ui::Answer::Yes) db::abort();
        }
    };
    NotaSala1->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    NotaSala1->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };

    // Each rule runs when the editor writes a changed text into its column.
    resumoAnest->onValidate = [this](db::Field&) {
        boletim::validaResumo(NotaSala1, "USERANESTESISTA", LeParametro(QStringLiteral("SenhaBoletim")).trimmed() == QLatin1String("S"));
    };
    resumoAnest->onChange = [this](db::Field&) { ResumoAnestesistaMudou(); };
    resumoMedico->onValidate = [this](db::Field&) {
        boletim::validaResumo(NotaSala1, "USERMEDICO", LeParametro(QStringLiteral("SenhaBoletim")).trimmed() == QLatin1String("S"));
    };
    resumoMedico->onChange = [this](db::Field&) { ResumoMedicoMudou(); };
}

// Checks an attendance entered in the bulletin and fills in what follows from it. It refuses one
// that is not found, one already discharged, and a change of attendance once a summary is written.
// After that it loads the surgical treatments and proposes treatment and surgeon. Full access
// lifts the last two refusals and widens the treatment list, but an attendance must exist for
// everyone.
void TBoletimCirurgico::validaAtendimento(qint64 cps)
{
    const bool livre = liberaAcesso();
    Paciente->close();
    Paciente->setParam(QStringLiteral("W_PACIENTE"), cps);
    Paciente->open();
    // Paciente now holds the attendance being checked while the labels still show the old one. No
    // attendance has the number -1, so the next mostraRegistro is sure to load the header again,
    // also after a refusal below.
    m_cabecalhoDe = -1;
    // With no attendance there are no treatments to pick, so the combo is switched off before the
    // refusal.
    if (Paciente->isEmpty()) {
        m_ui->w_TRATAMENTO->setEnabled(false);
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Prontuário não Encontrado"));
    }
    // A filled DATASAIDA is what counts as discharged here.
    if (!livre && !regra::nulo(Paciente, "DATASAIDA"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Paciente se Encontra de Alta!"));
    // A bulletin with a written summary keeps its attendance.
    if (!livre && (!regra::tx(NotaSala1, "RESUMOMEDICO").isEmpty() || !regra::tx(NotaSala1, "RESUMOANEST").isEmpty()) &&
        NotaSala1->state() == db::State::Edit)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Não é permitido modificar"));
    m_ui->w_TRATAMENTO->setEnabled(true);
    // Only treatments of type '6' are offered. Without full access the account part must also have
    // no A_ENVIO yet.
    abreInter2(livre ? QStringLiteral("WHERE Inter2.CODIGOINT = :CPS AND Tratamento.TIPO = '6'")
                     : QStringLiteral("WHERE Inter2.CODIGOINT = :CPS and (inter2.a_envio is null) AND Tratamento.TIPO = '6'"),
               cps);
    // A single treatment needs no choice and is written at once; with two or more the column is
    // left for the user.
    if (Inter2->recordCount() == 1) regra::poe(NotaSala1, "TRATAMENTO", Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value());
    // Without a surgical part on the account the bulletin cannot be saved:
    // the physician is told now what is missing and where it is added.
    if (Inter2->isEmpty())
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Este atendimento não possui tratamento cirúrgico em aberto na conta.\r"
                                       "Inclua o tratamento cirúrgico na janela do Atendimento, página \"Conta-F10\", "
                                       "botão \"Incluir Tratamento\",\re escolha o atendimento aqui novamente."));
    const QVariant responsavel = Paciente->fieldByName(QStringLiteral("MEDRESP"))->value();
    // The attendance's responsible physician becomes the surgeon, replacing any value there; a
    // null or zero leaves the column alone.
    if (!responsavel.isNull() && responsavel.toInt() > 0) regra::poe(NotaSala1, "CIRURGIAO", responsavel);
}

// Only warns about a date far from today, as judged by dataDistante; the value typed stays. Users
// with full access and an invalid date get no warning.
void TBoletimCirurgico::validaData()
{
    if (liberaAcesso()) return;
    const QDateTime d = regra::data(NotaSala1, "DATA");
    if (!d.isValid()) return;
    const QDate hoje = QDate::currentDate();
    if (boletim::dataDistante(d, hoje))
        ExibeMensagem(QStringLiteral("Atenção! Observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"), 2);
}

// Reloads the account's treatments under another condition and rebuilds the treatment combo from
// them. The text in where must use the parameter :CPS.
void TBoletimCirurgico::abreInter2(const QString& where, qint64 cps)
{
    Inter2->close();
    // The line has to be replaced before the parameter is set, because the first statement has no
    // :CPS in it.
    Inter2->setSqlLine(4, where);
    Inter2->setParam(QStringLiteral("CPS"), cps);
    Inter2->open();
    Inter2->last();
    QComboBox* c = m_ui->w_TRATAMENTO;
    // Keeps clearing and filling from sending signals of the combo.
    const QSignalBlocker b(c);
    c->clear();
    for (Inter2->first(); !Inter2->eof(); Inter2->next()) {
        const QDateTime d = regra::data(Inter2, "A_DATA");
        // Each entry shows name and date, "NOME; dd/MM/yyyy", and carries the treatment's code as
        // its data. No blank entry is put first, unlike in the other combos.
        c->addItem(regra::tx(Inter2, "NOME") + QStringLiteral("; ") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()),
                   Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value());
    }
    Inter2->last();
    // Selects the bulletin's own treatment again, or nothing when the new list does not contain
    // it.
    mostraCombo(c, "TRATAMENTO");
}

// ---------------------------------------------------------------- controls

void TBoletimCirurgico::montaControles()
{
    registro::ligaControles(m_ui->PageControl1, xNotaSala1);
    registro::ligaControles(m_ui->PainelCabecalho, xNotaSala1);
    // The number comes from the generator when the bulletin is posted, so nobody types it.
    m_ui->w_NUMERO->setReadOnly(true);
    // The masks match the formats of the columns: four year digits for DATA, two for start and
    // end. Their blank character "_" is the one boletimMomento strips when it looks for an empty
    // entry.
    m_ui->w_DATA->setEditMask(QStringLiteral("!99/99/9900 00:00;1;_"));
    m_ui->w_INICIOCIR->setEditMask(QStringLiteral("!99/99/00 00:00;1;_"));
    m_ui->w_FINALCIR->setEditMask(QStringLiteral("!99/99/00 00:00;1;_"));
    m_ui->w_INICIOANEST->setEditMask(QStringLiteral("!90:00;1;_"));
    m_ui->w_FINALANEST->setEditMask(QStringLiteral("!90:00;1;_"));

    // RecordWindow drives the state of the five bound buttons. Binding also connects their clicks
    // to it; the loop after the binds cuts those again so that a click runs only this window's
    // handler. The loop must therefore stay behind the last bind.
    estado = new ui::RecordWindow(this, xNotaSala1);
    estado->setStatusLabel(m_ui->Estado);
    estado->bind(ui::RecordWindow::Include, m_ui->Incluir);
    estado->bind(ui::RecordWindow::Change, m_ui->Alterar);
    estado->bind(ui::RecordWindow::Delete, m_ui->Excluir);
    estado->bind(ui::RecordWindow::Confirm, m_ui->Confirmar);
    estado->bind(ui::RecordWindow::Cancel, m_ui->NaoConfirmar);
    // The buttons follow the state pattern; what they do is this window's.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_ui->Incluir), static_cast<QAbstractButton*>(m_ui->Alterar),
                               static_cast<QAbstractButton*>(m_ui->Excluir), static_cast<QAbstractButton*>(m_ui->Confirmar),
                               static_cast<QAbstractButton*>(m_ui->NaoConfirmar)})
        b->disconnect(estado);
    LigaDireitos(*estado);
    // The installation's glyphs, when its figures folder has them.
    registro::figurasBotoes(m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                            m_ui->Confirmar, m_ui->NaoConfirmar, nullptr, QString());
    PoeFiguraOpcional(m_ui->BotaoAuditoria, QStringLiteral("lixeira1.bmp"));
    estado->setAuditButton(m_ui->BotaoAuditoria, [this] { BotaoAuditoriaClick(); });

    const auto liga = [this](QAbstractButton* b, std::function<void()> fn) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(fn)));
    };
    QAbstractButton* nav[] = {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4};
    // i is copied into each lambda, so the four buttons pass the tags 1 to 4; the shortcuts below
    // use the same numbers.
    for (int i = 0; i < 4; ++i) liga(nav[i], [this, i] { Navega(i + 1); });
    liga(m_ui->Incluir, [this] { IncluirClick(); });
    liga(m_ui->Alterar, [this] { AlterarClick(); });
    liga(m_ui->Excluir, [this] { ExcluirClick(); });
    liga(m_ui->Confirmar, [this] { ConfirmarClick(); });
    liga(m_ui->NaoConfirmar, [this] { NaoConfirmarClick(); });
    liga(m_ui->BotaoCodigo, [this] { BotaoCodigoClick(); });
    liga(m_ui->BotaoNome, [this] { BotaoNomeClick(); });
    liga(m_ui->SpeedButton2, [this] { SpeedButton2Click(); });
    liga(m_ui->SB2, [this] { SB2Click(); });
    liga(m_ui->SpeedButton1, [this] { SpeedButton1Click(); });
    liga(m_ui->SpeedButton55, [this] { BuscaCIDClick(); });
    liga(m_ui->SpeedButton56, [this] { BuscaCIDPacienteClick(); });
    liga(m_ui->Bt1, [this] { MarcaAgora("INICIOCIR"); });
    liga(m_ui->Bt2, [this] { LimpaMomento("INICIOCIR"); });
    liga(m_ui->Bt3, [this] { MarcaAgora("FINALCIR"); });
    liga(m_ui->Bt4, [this] { LimpaMomento("FINALCIR"); });
    liga(m_ui->w_NovoModelo, [this] { NovoModeloClick(); });
    liga(m_ui->BitBtn2, [this] { ImportarDicomClick(); });
    connect(m_ui->GridCirurgias, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { CirurgiasAtuaisDblClick(); }));
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));

    // The text tools of the OPME editor.
    liga(m_ui->CutButton, [this] { EdicaoTexto(0); });
    liga(m_ui->CopyButton, [this] { EdicaoTexto(1); });
    liga(m_ui->PasteButton, [this] { EdicaoTexto(2); });
    liga(m_ui->LeftAlign, [this] { AlinhamentoClick(0); });
    liga(m_ui->RightAlign, [this] { AlinhamentoClick(1); });
    liga(m_ui->CenterAlign, [this] { AlinhamentoClick(2); });
    // Connected directly and not through liga, because the handler needs the button's checked
    // state, which liga drops.
    connect(m_ui->BulletsButton, &QAbstractButton::clicked, this, [this](bool on) { ui::runGuarded([this, on] { BulletsClick(on); }); });
    liga(m_ui->ToolButton1, [this] { FonteClick(); });
    connect(m_ui->FontSize, &QSpinBox::valueChanged, this, [this](int v) { ui::runGuarded([this, v] { FontSizeChange(v); }); });
    connect(m_ui->w_OPME, &QTextEdit::cursorPositionChanged, this, [this] { sincronizaBarra(); });
    connect(m_ui->w_RESUMOMEDICO, &QTextEdit::cursorPositionChanged, this, [this] { sincronizaBarra(); });

    // Shortcuts of the bar and the searches.
    const auto atalho = [this](const QKeySequence& tecla, std::function<void()> fn) {
        auto* a = new QShortcut(tecla, this);
        // The keys work only while the focus is inside this window, so another open window may use
        // the same ones.
        a->setContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QShortcut::activated, this, ui::guarded(std::move(fn)));
    };
    // A shortcut does not look at the button it stands for. Without this test the keys could move
    // to another bulletin during an edit, when atualizaEstado has the buttons switched off.
    const auto seHabilitado = [](QAbstractButton* b, std::function<void()> fn) {
        return [b, fn] {
            if (b->isEnabled()) fn();
        };
    };
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Down), seHabilitado(m_ui->Button1, [this] { Navega(1); }));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Left), seHabilitado(m_ui->Button2, [this] { Navega(2); }));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Right), seHabilitado(m_ui->Button3, [this] { Navega(3); }));
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Up), seHabilitado(m_ui->Button4, [this] { Navega(4); }));
    atalho(QKeySequence(Qt::Key_F6), seHabilitado(m_ui->BotaoCodigo, [this] { BotaoCodigoClick(); }));
    // These four editors send their events through eventFilter, which gives them F1 and the double
    // click.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->CPS), static_cast<QWidget*>(m_ui->w_DESC_TRATAMENTO),
                       static_cast<QWidget*>(m_ui->w_INICIOCIR), static_cast<QWidget*>(m_ui->w_FINALCIR)})
        w->installEventFilter(this);

    // Three signals keep the window in step. A change of state refreshes the buttons; a new record
    // or a written field refreshes combos and header, so code that sets a column need not redraw
    // anything itself.
    connect(xNotaSala1, &db::DataSource::stateChanged, this, [this] { atualizaEstado(); });
    connect(xNotaSala1, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraRegistro(); }); });
    connect(xNotaSala1, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraRegistro(); }); });
}

void TBoletimCirurgico::montaCombos()
{
    // Fills a combo from a query, with a blank first entry carrying a null so that a choice can be
    // taken back. The function texto reads the query's current row, so it must use the same query
    // that is passed as q.
    const auto enche = [](QComboBox* c, db::Query* q, const char* chave, const std::function<QString()>& texto) {
        const QSignalBlocker b(c);
        c->clear();
        c->addItem(QString(), QVariant());
        if (!q->active()) q->open();
        for (q->first(); !q->eof(); q->next()) c->addItem(texto(), q->fieldByName(QLatin1String(chave))->value());
    };
    Medicos->open();
    const auto medico = [this] { return regra::tx(Medicos, "A_NOME") + QStringLiteral("  ") + regra::tx(Medicos, "A_CREMEB"); };
    const std::pair<QComboBox*, const char*> equipe[] = {{m_ui->w_CIRURGIAO, "CIRURGIAO"},           {m_ui->w_AUXILIAR1, "AUXILIAR1"},
                                                         {m_ui->w_AUXILIAR2, "AUXILIAR2"},           {m_ui->w_AUXILIAR3, "AUXILIAR3"},
                                                         {m_ui->w_INSTRUMENTADOR, "INSTRUMENTADOR"}, {m_ui->w_ANESTESISTA, "ANESTESISTA"}};
    // All six team combos are filled from Medicos. enche goes back to the first row each time, so
    // one open query serves them all.
    for (const auto& [c, coluna] : equipe) {
        enche(c, Medicos, "A_MEDICOS", medico);
        c->setMaxVisibleItems(14);
        // The column name stored as a property is how mostraRegistro later finds the value for
        // each combo.
        c->setProperty("coluna", QLatin1String(coluna));
        m_combos << c;
    }
    Sala->open();
    enche(m_ui->w_SALA, Sala, "SALA", [this] { return regra::tx(Sala, "NOME"); });
    m_ui->w_SALA->setMaxVisibleItems(14);
    m_ui->w_SALA->setProperty("coluna", QStringLiteral("SALA"));
    m_combos << m_ui->w_SALA;
    enche(m_ui->w_KIT, Kits, "PACOTE", [this] { return regra::tx(Kits, "NOME"); });
    m_ui->w_KIT->setMaxVisibleItems(25);
    m_ui->w_KIT->setProperty("coluna", QStringLiteral("KIT"));
    m_combos << m_ui->w_KIT;
    enche(m_ui->w_TIPOANESTESIA, TiposAnestesia, "INDICE", [this] { return regra::tx(TiposAnestesia, "NOME"); });
    m_ui->w_TIPOANESTESIA->setMaxVisibleItems(25);
    m_ui->w_TIPOANESTESIA->setProperty("coluna", QStringLiteral("TIPOANESTESIA"));
    m_combos << m_ui->w_TIPOANESTESIA;
    // Not filled here: its entries depend on the attendance and come from abreInter2.
    m_ui->w_TRATAMENTO->setProperty("coluna", QStringLiteral("TRATAMENTO"));
    m_combos << m_ui->w_TRATAMENTO;
    for (QComboBox* c : m_combos) {
        const QByteArray coluna = c->property("coluna").toString().toLatin1();
        // activated is sent only for the user's own choice, so showing a record does not write
        // back into it.
        connect(c, &QComboBox::activated, this, [this, c, coluna] {
            ui::runGuarded([&] { poeCombo(c, coluna.constData()); });
            // Runs also when the write was refused or the row is not being edited, and puts the
            // combo back to the value the column really has.
            mostraCombo(c, coluna.constData());
        });
    }
}

// Outside an edit the choice is dropped. The blank entry is written as null, not as empty text.
void TBoletimCirurgico::poeCombo(QComboBox* combo, const char* coluna)
{
    if (!editando()) return;
    const QVariant v = combo->currentData();
    regra::poe(NotaSala1, coluna, v.isNull() || v.toString().isEmpty() ? QVariant() : v);
}

void TBoletimCirurgico::mostraCombo(QComboBox* combo, const char* coluna)
{
    const QSignalBlocker b(combo);
    const QString v = NotaSala1->active() ? regra::tx(NotaSala1, coluna) : QString();
    int i = -1;
    for (int k = 0; k < combo->count() && !v.isEmpty(); ++k)
        if (combo->itemData(k).toString() == v) i = k;
    // An empty column selects entry 0 if that is the blank one, and otherwise nothing, as in the
    // treatment combo. A value not found in the list gives -1 and shows nothing selected; the
    // column keeps it.
    combo->setCurrentIndex(v.isEmpty() ? (combo->count() && combo->itemData(0).isNull() ? 0 : -1) : i);
}

// Applies the installation's and the user's settings. It runs on each showing and activation, so a
// changed parameter takes effect without opening the window anew.
void TBoletimCirurgico::aplicaParametros()
{
    const QString desc = LeParametro(QStringLiteral("HabilitarDescTratBolCirur")).trimmed();
    // "S" shows only the free description, "A" shows description and treatment combo together, and
    // any other value shows only the combo.
    m_ui->PainelDescTrat->setVisible(desc == QLatin1String("S") || desc == QLatin1String("A"));
    m_ui->w_TRATAMENTO->setVisible(desc != QLatin1String("S"));
    m_ui->LabelTratamento->setVisible(desc != QLatin1String("S"));
    // A treatment cannot be demanded when its combo is hidden, so with "S" the column is not
    // required.
    NotaSala1->addField(QStringLiteral("TRATAMENTO"))->required = desc != QLatin1String("S");
    NotaSala1->addField(QStringLiteral("ANESTESISTA"))->required =
        LeParametro(QStringLiteral("Anestesistarequired")).trimmed() != QLatin1String("S");
    // This only hides the page; mostraCabecalho decides again for each attendance, with the same
    // parameter.
    if (LeParametroUsuario(QStringLiteral("VisualizarConsumoCirurgico"), QStringLiteral("NADA")).trimmed() == QLatin1String("N"))
        m_ui->PageControl1->setTabVisible(PgConsumo, false);
}

// A master user may do everything; for others each operation follows its own right in this window.
// The buttons are refreshed at once to match.
void TBoletimCirurgico::aplicaDireitos()
{
    const bool mestre = UsuarioMestre(Sessao().UsuarioEmUso);
    estado->setAllowed(mestre || DireitoNaJanela(this, "INCLUIR"), mestre || DireitoNaJanela(this, "ALTERAR"),
                       mestre || DireitoNaJanela(this, "EXCLUIR"));
    atualizaEstado();
}

// Switches the controls between browsing and editing. Searches and navigation work only while
// browsing, the time buttons and text tools only while editing.
void TBoletimCirurgico::atualizaEstado()
{
    const bool nav = !editando();
    const bool insercao = NotaSala1->active() && NotaSala1->state() == db::State::Insert;
    // The attendance and its two search buttons are open only on a new bulletin, not on one being
    // changed.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->CPS), static_cast<QWidget*>(m_ui->SB2), static_cast<QWidget*>(m_ui->SpeedButton1)})
        w->setEnabled(insercao);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->BotaoCodigo), static_cast<QWidget*>(m_ui->BotaoNome),
                       static_cast<QWidget*>(m_ui->Button1), static_cast<QWidget*>(m_ui->Button2), static_cast<QWidget*>(m_ui->Button3),
                       static_cast<QWidget*>(m_ui->Button4), static_cast<QWidget*>(m_ui->SpeedButton2)})
        w->setEnabled(nav);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->Bt1), static_cast<QWidget*>(m_ui->Bt2), static_cast<QWidget*>(m_ui->Bt3),
                       static_cast<QWidget*>(m_ui->Bt4)})
        w->setEnabled(!nav);
    m_ui->BarraTexto->setVisible(!nav);
    for (QComboBox* c : m_combos)
        if (c != m_ui->w_TRATAMENTO) c->setEnabled(!nav);
    // While browsing, the treatment combo stays usable if the bulletin has a treatment, so its
    // list can be opened; poeCombo ignores a choice made then.
    m_ui->w_TRATAMENTO->setEnabled(!nav || !regra::tx(NotaSala1, "TRATAMENTO").isEmpty());
    estado->update();
}

// Brings combos, header and consumption pages in line with the current row. It runs on each field
// change too, so the costly reloading is left to mudouAtendimento and done only when the
// attendance differs.
void TBoletimCirurgico::mostraRegistro()
{
    for (QComboBox* c : m_combos) mostraCombo(c, c->property("coluna").toString().toLatin1().constData());
    const qint64 cps = atendimentoAtual();
    if (cps <= 0) {
        // Forgets the attendance along with the labels. Otherwise a return to the same one would
        // look unchanged and leave the header blank.
        m_cabecalhoDe = 0;
        for (QLabel* l : {m_ui->w_NomePaciente, m_ui->w_DataAdmissao, m_ui->w_Hora, m_ui->w_ProfResp, m_ui->w_CIDAtend, m_ui->w_CodigoPrincipal,
                          m_ui->w_Convenio, m_ui->w_TipoAtendimento})
            l->clear();
        m_ui->w_TRATAMENTO->setEnabled(editando());
        return;
    }
    if (cps != m_cabecalhoDe) mudouAtendimento();
    m_ui->w_TRATAMENTO->setEnabled(editando() || !regra::tx(NotaSala1, "TRATAMENTO").isEmpty());
    // Another bulletin while "Consumo" shows: the lines of its own part.
    if (m_ui->PageControl1->currentWidget() == m_ui->TabConsumo && Consumo) Consumo->Abre();
    if (m_ui->PageControl1->currentWidget() == m_ui->TabConsumoSUS && ConsumoSUS) ConsumoSUS->Abre();
}

// Loads what depends on the attendance: header, treatments and the patient's notice. The list
// takes treatment types 2, 5 and 6, whether sent or not, which is wider than the type 6 asked for
// in validaAtendimento.
void TBoletimCirurgico::mudouAtendimento()
{
    const qint64 cps = atendimentoAtual();
    mostraCabecalho(cps);
    abreInter2(QStringLiteral("WHERE Inter2.CODIGOINT = :CPS AND ((Tratamento.TIPO='2') OR (Tratamento.TIPO='5') OR (Tratamento.TIPO='6'))"), cps);
    // The patient's notice, once per patient however many bulletins are shown.
    const QString paciente = regra::tx(Paciente, "CODIGOPAC");
    const QString aviso = regra::tx(Paciente, "OBSERVACAOMED");
    if (!paciente.isEmpty() && paciente != m_avisoDe && !regra::nulo(Paciente, "OBSERVACAOMED") && !aviso.isEmpty()) {
        // Remembered before the notice opens, so that a refresh while it is showing does not open
        // it again. Only the last patient warned about is kept: after a notice for another
        // patient, the first one's shows again.
        m_avisoDe = paciente;
        // A function set in mostraAviso takes the place of the message box.
        if (mostraAviso) mostraAviso(regra::tx(Paciente, "A_NOME"), aviso);
        else ui::showMessage(ui::MsgKind::Warning, aviso, ui::Buttons::Ok, QStringLiteral("Aviso Importante"));
    }
}

void TBoletimCirurgico::mostraCabecalho(qint64 cps)
{
    // Skips the query when this attendance is already loaded. The second test matters because
    // validaAtendimento and this method close Paciente before reopening it, and a failed opening
    // must not count as loaded.
    if (cps == m_cabecalhoDe && Paciente->active()) return;
    m_cabecalhoDe = cps;
    Paciente->close();
    Paciente->setParam(QStringLiteral("W_PACIENTE"), cps);
    Paciente->open();
    const auto dia = [this](const char* c) {
        const QDateTime d = regra::data(Paciente, c);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const QDateTime hora = regra::data(Paciente, "A_HORA");
    m_ui->w_NomePaciente->setText(regra::tx(Paciente, "A_NOME"));
    m_ui->w_DataAdmissao->setText(dia("A_DATAFAT"));
    m_ui->w_Hora->setText(hora.isValid() ? hora.toString(QStringLiteral("hh:mm")) : QString());
    m_ui->w_ProfResp->setText(regra::tx(Paciente, "A_NOME2"));
    m_ui->w_CIDAtend->setText(regra::tx(Paciente, "A_CID"));
    m_ui->w_CodigoPrincipal->setText(regra::tx(Paciente, "CODIGOPRINCIAL"));
    m_ui->w_TipoAtendimento->setText(regra::tx(Paciente, "CODIGOPLA1"));
    // The public health system's attendances have their own account page.
    const bool sus = regra::tx(Paciente, "FROMCONVENIO") == QLatin1String("10");
    // The two consumption pages exclude each other: FROMCONVENIO "10" shows the SUS page, any
    // other value the common one, unless the user's parameter is "N".
    m_ui->PageControl1->setTabVisible(PgConsumoSUS, sus);
    m_ui->PageControl1->setTabVisible(PgConsumo, !sus && LeParametroUsuario(QStringLiteral("VisualizarConsumoCirurgico"),
                                                                             QStringLiteral("NADA")).trimmed() != QLatin1String("N"));
    m_ui->w_Convenio->setText(sus ? QString() : regra::tx(Paciente, "A_NOME1"));
}

// ---------------------------------------------------------------- navigation and the bar

void TBoletimCirurgico::mostra(const QString& where, const QVariant& chave)
{
    // Replaces the WHERE line and reopens the select, with the controls held until the end so that
    // they do not show the closed state in between. When chave is given, where must contain
    // :NAV_CHAVE; an invalid chave means a condition without a parameter.
    const db::ControlsHeld retoma(*NotaSala1);
    NotaSala1->close();
    NotaSala1->setSqlLine(kLinhaWhere, where);
    if (chave.isValid()) NotaSala1->setParam(QStringLiteral("NAV_CHAVE"), chave);
    NotaSala1->open();
}

void TBoletimCirurgico::mostraUltimo()
{
    // The newest bulletin saved: the generator's current value is as often
    // another station's number, stored or not.
    mostra(QStringLiteral("WHERE NUMERO = ( SELECT MAX( NUMERO ) FROM NOTASALA1 )"));
}

void TBoletimCirurgico::Navega(int tag)
{
    // NavegaRegistro is given the index of the WHERE line, as navigation goes through the same
    // replaceable line that mostra uses.
    NavegaRegistro(QStringLiteral("NUMERO"), QStringLiteral("GEN_NOTASALA1"), xNotaSala1, tag, kLinhaWhere,
                   QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"), QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
}

// Lists the models as pairs of title and number. With PadraoPrescricao at "S" only those of the
// user's own physician are taken, otherwise all of them.
QList<QPair<QString, int>> TBoletimCirurgico::Modelos() const
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QStringList sql{QStringLiteral("select TITULO, NOTA from NOTAMODELO")};
    if (LeParametro(QStringLiteral("PadraoPrescricao")).trimmed() == QLatin1String("S")) {
        sql << QStringLiteral("WHERE A_MEDICOS = :MEDICO");
        q.setSql(sql + QStringList{QStringLiteral("ORDER BY TITULO"), QStringLiteral("ASC")});
        // The parameter exists only in this branch's statement, so it is set after setSql and only
        // here.
        q.setParam(QStringLiteral("MEDICO"), boletim::medicoDoUsuario());
    } else {
        q.setSql(sql + QStringList{QStringLiteral("ORDER BY TITULO"), QStringLiteral("ASC")});
    }
    q.open();
    QList<QPair<QString, int>> r;
    for (; !q.eof(); q.next()) r.append({q.field(0)->asString().trimmed(), q.field(1)->asInteger()});
    return r;
}

// Starts a new bulletin, or first offers the models in a menu when there are some. The menu does
// not block: the bulletin is made later, by the action the user picks, and closing the menu makes
// nothing.
void TBoletimCirurgico::IncluirClick()
{
    ExigeDireito(this, "INCLUIR");
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
    const QList<QPair<QString, int>> modelos = Modelos();
    if (modelos.isEmpty()) {
        NovoBoletim();
        return;
    }
    if (!MenuModelos) {
        MenuModelos = new QMenu(this);
        MenuModelos->setObjectName(QStringLiteral("MenuModelos"));
    }
    // The menu object is kept and refilled on each press. clear() also deletes the old actions the
    // menu owns, so an entry cannot fire twice.
    MenuModelos->clear();
    QAction* limpa = MenuModelos->addAction(QStringLiteral("Prescrição Limpa"));
    limpa->setObjectName(QStringLiteral("PrescricaoLimpa"));
    MenuModelos->setDefaultAction(limpa);
    connect(limpa, &QAction::triggered, this, ui::guarded([this] { NovoBoletim(); }));
    MenuModelos->addSeparator();
    for (const QPair<QString, int>& modelo : modelos) {
        // Title and number are copied for the lambda, because the list of models is gone by the
        // time the action is chosen.
        const QString titulo = modelo.first;
        const int nota = modelo.second;
        QAction* a = MenuModelos->addAction(titulo);
        a->setToolTip(QString::number(nota));
        connect(a, &QAction::triggered, this, ui::guarded([this, nota, titulo] { CriaDoModelo(nota, titulo); }));
    }
    // The negative height places the menu above the button and not below it.
    MenuModelos->popup(m_ui->Incluir->mapToGlobal(QPoint(0, -MenuModelos->sizeHint().height())));
}

void TBoletimCirurgico::NovoBoletim()
{
    ExigeDireito(this, "INCLUIR");
    // A row can be appended only to an open data set, and the window may not have loaded a
    // bulletin yet.
    if (!NotaSala1->active()) NotaSala1->open();
    NotaSala1->append();
    m_ui->PageControl2->setCurrentIndex(0);
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
    // The focus is set later, not at once; the attendance editor is switched on only by the change
    // to insert state.
    ui::focusLater(m_ui->CPS);
}

void TBoletimCirurgico::AlterarClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!registro::temLinha(NotaSala1)) return;
    // The checks for discharge and right at the row itself run in beforeEdit.
    NotaSala1->edit();
}

void TBoletimCirurgico::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!registro::temLinha(NotaSala1)) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Nota de Sala?"), ui::Buttons::YesNo) == ui::Answer::No) return;
    // remove() runs beforeDelete, which can still refuse, or ask a second question when another
    // user created the bulletin.
    NotaSala1->remove();
    // The row shown is gone, so the window moves to the newest one left.
    mostraUltimo();
}

// Stores the bulletin in fixed steps: check the right, take over the text still in the editor,
// post, then load the stored row again. Values needed after the post are read before it.
void TBoletimCirurgico::ConfirmarClick()
{
    if (!editando()) return;
    ExigeDireitoDeGravar(this, *NotaSala1);
    // Takes the focus away from the editor in use before its text is collected.
    m_ui->w_NomePaciente->setFocus();
    // If typed text cannot be written to its column nothing is posted, and the row stays in edit.
    if (!registro::gravaDigitacao(this, xNotaSala1)) db::abort();
    const bool novo = NotaSala1->state() == db::State::Insert;
    // For a changed bulletin this is the key to reload by. For a new one it is only the preview
    // number, which is why the branch below asks insertedKey.
    const qint64 antes = numeroAtual();
    const qint64 cps = atendimentoAtual();
    const bool alta = m_altaAnestesica;
    {
        // The bulletin and the anaesthetic discharge of the account parts are stored by one commit.
        db::TransactionUnit unidade(NotaSala1->transaction());
        NotaSala1->post();
        if (alta) boletim::altaAnestesica(cps);
        unidade.store();
    }
    // Cleared only after the unit is stored. If the post or the discharge fails, the mark stays
    // and the next "Confirmar" tries both again.
    m_altaAnestesica = false;
    if (novo) {
        const QVariantList chave = NotaSala1->insertedKey();
        // Loads by the number really drawn at the post, which can differ from the preview when
        // another station saved first.
        if (!chave.isEmpty()) mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), chave.first());
        else mostraUltimo();
    } else {
        mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), antes);
    }
    // The save may have filled the missing start or end time, which takes the bulletin off this
    // list.
    if (m_ui->PageControl1->currentWidget() == m_ui->TabCirurgiasAtuais) {
        Cirurgias->close();
        Cirurgias->open();
    }
}

// Drops the changes and the pending anaesthetic discharge with them, so it cannot be stored with a
// later bulletin.
void TBoletimCirurgico::NaoConfirmarClick()
{
    if (!editando()) return;
    const bool novo = NotaSala1->state() == db::State::Insert;
    NotaSala1->cancel();
    m_altaAnestesica = false;
    // A cancelled insertion leaves no row of its own to show; a cancelled change stays where it
    // was.
    if (novo) mostraUltimo();
}

// Loads the bulletin shown again from the database, or the newest one when there is none.
void TBoletimCirurgico::reabreNoAtual()
{
    const qint64 n = numeroAtual();
    if (n > 0) mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), n);
    else mostraUltimo();
}

// ---------------------------------------------------------------- searches

bool TBoletimCirurgico::VaiPara(qint64 numero)
{
    // Returns whether the bulletin was found. If not, the user is told and the window goes to the
    // newest bulletin, so it is not left empty.
    if (numero <= 0) return false;
    mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), numero);
    if (!NotaSala1->isEmpty()) return true;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    mostraUltimo();
    return false;
}

void TBoletimCirurgico::BotaoCodigoClick()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    if (!t) return;
    bool ok = false;
    const qint64 n = t->trimmed().toLongLong(&ok);
    // Text that is not a whole positive number, such as "12a" or "-3", is ignored without a
    // message.
    if (ok && n > 0) VaiPara(n);
}

// Gives the attendance picked by the user, or 0 when none was. With mapa it comes from the bed
// map, otherwise from the attendance search; a function set in escolheNoMapa or escolheAtendimento
// replaces the matching dialog.
qint64 TBoletimCirurgico::escolhe(bool mapa)
{
    if (mapa && escolheNoMapa) return escolheNoMapa();
    if (!mapa && escolheAtendimento) return escolheAtendimento();
    if (!mapa) return registro::escolheAtendimento();
    auto* m = ui::dialogoProprio<TOcupLeito>(this);
    // Reset first, so that closing the map without a choice gives 0 and not a value from before.
    m->Codigocps = 0;
    m->exec();
    return static_cast<qint64>(m->Codigocps);
}

void TBoletimCirurgico::BotaoNomeClick()
{
    const qint64 cps = escolhe(false);
    if (cps <= 0) return;
    // Shows the bulletins of the attendance; as the select is ordered by number descending, the
    // newest comes first.
    mostra(QStringLiteral("WHERE CODIGOINT = :NAV_CHAVE"), cps);
}

void TBoletimCirurgico::SpeedButton2Click()
{
    const qint64 cps = escolhe(true);
    // Editing is tested after the map closes, so a row being edited is not replaced by the search.
    if (cps <= 0 || editando()) return;
    mostra(QStringLiteral("WHERE CODIGOINT = :NAV_CHAVE"), cps);
    if (NotaSala1->isEmpty()) ui::warning(QStringLiteral("Boletim Cirúrgico não Encontrado!"));
}

void TBoletimCirurgico::SB2Click()
{
    if (!editando()) AlterarClick();
    // Picks by the attendance search, where SpeedButton1Click uses the bed map. No choice leaves
    // the column as it is.
    const qint64 cps = escolhe(false);
    if (cps > 0) regra::poe(NotaSala1, "CODIGOINT", cps);
}

// Has three outcomes for the attendance picked: during an edit it goes into the current row; while
// browsing its bulletin is shown; if it has none, a new bulletin is started with it.
void TBoletimCirurgico::SpeedButton1Click()
{
    const qint64 cps = escolhe(true);
    if (cps <= 0) return;
    if (editando()) {
        regra::poe(NotaSala1, "CODIGOINT", cps);
        return;
    }
    mostra(QStringLiteral("WHERE CODIGOINT = :NAV_CHAVE"), cps);
    if (!NotaSala1->isEmpty()) return;
    NovoBoletim();
    // Has to follow NovoBoletim, because the column can be written only once the new row exists.
    regra::poe(NotaSala1, "CODIGOINT", cps);
}

// Lets a search write its result from browsing too, by starting the change first. The checks of
// beforeEdit apply as they do for the button.
void TBoletimCirurgico::editaSeNavegando()
{
    if (!editando()) AlterarClick();
}

void TBoletimCirurgico::BuscaCIDClick()
{
    // Editing starts before the search, so a user who may not change the bulletin is told before
    // searching. A cancelled search leaves the row in edit.
    editaSeNavegando();
    TConsultaCID* c = ui::dialogoProprio<TConsultaCID>(this);
    if (c->ShowCid10() != 1) return;
    // At most the first four characters of the code are kept.
    regra::poe(NotaSala1, "CID", c->CID10().left(4));
}

void TBoletimCirurgico::BuscaCIDPacienteClick()
{
    auto* l = ui::dialogoProprio<TListaCIDPac>(this);
    if (l->exec() != 1) return;
    // Here editing starts only after a choice, so that a cancelled list leaves the bulletin
    // untouched.
    editaSeNavegando();
    regra::poe(NotaSala1, "CID", l->cid().left(4));
}

// Writes a procedure from the table as the free description. A closed dialog or a blank code
// changes nothing and does not start an edit.
void TBoletimCirurgico::DescTratamentoF1()
{
    TConsultaProc* p = ConsultaProc();
    if (p->ShowModalParts() != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return;
    editaSeNavegando();
    // The text is GRUPOSUS and the code joined without a space, then " - " and the service's name.
    regra::poe(NotaSala1, "DESC_TRATAMENTO",
               p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed() + QStringLiteral(" - ") + boletim::nomeServico(p->CodigoServ()));
}

void TBoletimCirurgico::CirurgiasAtuaisDblClick()
{
    if (!registro::temLinha(Cirurgias)) return;
    // The number comes from the row under the cursor in Cirurgias, a query of its own, so
    // NotaSala1 can be reopened without losing it.
    mostra(QStringLiteral("WHERE NUMERO = :NAV_CHAVE"), Cirurgias->fieldByName(QStringLiteral("NUMERO"))->value());
    m_ui->PageControl1->setCurrentWidget(m_ui->TabBoletim);
}

void TBoletimCirurgico::BotaoAuditoriaClick()
{
    if (!registro::temLinha(NotaSala1)) return;
    // A missing date gives empty text, so a bulletin that was not changed shows no time for the
    // change.
    const auto quando = [this](const char* c) {
        const QDateTime d = regra::data(NotaSala1, c);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
    };
    MostraAuditoria(NomeDoUsuario(regra::tx(NotaSala1, "USER1")), NomeDoUsuario(regra::tx(NotaSala1, "USER2")), quando("DATA1"),
                    quando("DATA2"), QString(), QString(), QString(), QString());
}

// Writes the present moment into a time column. The double click on the editor also ends here, so
// the test for editing is needed although the buttons are off while browsing.
void TBoletimCirurgico::MarcaAgora(const char* coluna)
{
    if (!editando()) return;
    regra::poe(NotaSala1, coluna, QDateTime::currentDateTime());
}

// Stores null, which puts the surgery back on the list of those without a start or end time once
// saved.
void TBoletimCirurgico::LimpaMomento(const char* coluna)
{
    if (!editando()) return;
    regra::poe(NotaSala1, coluna, QVariant());
}

// ---------------------------------------------------------------- events

void TBoletimCirurgico::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        // Parameters come first because they set which columns are required and which parts show;
        // the rights come last because they refresh the buttons for the row just loaded.
        aplicaParametros();
        // Opens on the newest bulletin when first shown (its patient's notice with it).
        if (!NotaSala1->active()) mostraUltimo();
        aplicaDireitos();
    });
}

// Applies parameters and rights again when the window becomes active, as both may have changed
// elsewhere. The event is always passed on to QWidget.
bool TBoletimCirurgico::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        ui::runGuarded([this] {
            aplicaParametros();
            aplicaDireitos();
            // Another window may have moved the shared attendance meanwhile.
            if (m_ui->PageControl1->currentWidget() == m_ui->TabConsumo && Consumo) Consumo->Abre();
            if (m_ui->PageControl1->currentWidget() == m_ui->TabConsumoSUS && ConsumoSUS) ConsumoSUS->Abre();
        });
    return QWidget::event(e);
}

// Closes only if leaveRecordOnClose agrees; otherwise the event is ignored and the window stays
// open with its row.
void TBoletimCirurgico::closeEvent(QCloseEvent* e)
{
    // A new bulletin with nothing typed goes with the window; changes typed
    // are asked about, saved through "Confirmar" with its checks.
    if (!ui::leaveRecordOnClose(NotaSala1, [this] { ConfirmarClick(); })) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Adds the double click that enters the present time and F1 that opens a search. The double click
// is passed on, so the editor still gets it; an F1 that was used is consumed.
bool TBoletimCirurgico::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == m_ui->w_INICIOCIR) ui::runGuarded([this] { MarcaAgora("INICIOCIR"); });
        if (o == m_ui->w_FINALCIR) ui::runGuarded([this] { MarcaAgora("FINALCIR"); });
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        // F1 on the attendance follows its button: where SB2 is off, outside an insertion, the key
        // goes on to the default handling.
        if (o == m_ui->CPS && m_ui->SB2->isEnabled()) {
            ui::runGuarded([this] { SB2Click(); });
            return true;
        }
        if (o == m_ui->w_DESC_TRATAMENTO) {
            ui::runGuarded([this] { DescTratamentoF1(); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
