/*
 * Runs the procedures and exams tab of the prescription: requests are typed, picked or added from
 * kits, checked, saved, charged, printed and followed to their reports. New rows from the buttons,
 * kits and grid end in NotaMed3, whose handlers hold the rules, so a code is validated the same
 * way whichever path brought it. After a new request is saved, its charge may go to the account
 * before the shared commit. posicionaConvenio must run before insurer or patient data is read,
 * because other windows move the same shared datasets. Results come from separate read-only
 * queries.
 */
#include "prescription/ExamesPrescricao.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <exception>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ContaPrescricao.h"
#include "prescription/Ficha_ExamesInt1.h"
#include "prescription/GuiaAutoriza4.h"
#include "prescription/Pacote_Seleciona.h"
#include "prescription/PrescricaoRegras.h"
#include "prescription/Rel_SUS1.h"
#include "ui_ExamesPrescricao.h"

namespace {

// Offered in the grid's list in this order. The texts have accents and are kept as UTF-8, so they
// must be read with fromUtf8, as liga does.
const char* const kExamesPosologias[] = {"Diário",  "Se necessário", "A critério Médico", "1/1 h",    "2/2 h",       "3/3 h",
                                         "4/4 h",   "6/6 h",         "8/8 h",             "12/12 h",  "24 h",        "Em Jejum",
                                         "Após Almoço", "À Noite",   "Manhã",             "Sistemático"};
// The columns of NOTAMED3 the window writes (the joined names and the
// collection's columns are not its own).
const char* const kExamesColunas = "A_NOTAMED,CODIGOCPS,A_DATA1,CODIGOAMB,CODIGOSERV,POSOLOGIA,PROGRAMADO,MATERIAL,MNM,SELECAO,URGENTE,"
                                   "JUSTIFICATIVA,A_MEDICOS,A_DRENO,SOLICITA,CODIGOUSU,RESULTADO";
// The fixed part of the report filter, used when the query is built and again by wPesqExameChange,
// which adds the name search to its end.
const char* const kExamesLaudosWhere =
    "WHERE C1.CODIGOPAC=:CODIGOPAC AND ((S.A_TIPO='E') OR (S.A_TIPO='Q') OR (S.A_TIPO='U') OR (S.A_TIPO='R'))";
// The order lines of the request select (fifth and sixth).
constexpr int kExamesOrdem = 4;
// Both numbers count from 0. The direction has a line to itself so that GridExamesTitleClick can
// set column and direction separately; a line added earlier in the select must move both numbers.
constexpr int kExamesSentido = 5;

bool examesEditando(const db::Query* ds) { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); }
bool examesTemLinha(db::Query* ds) { return ds && ds->active() && !ds->isEmpty(); }

// Runs a select and returns its first row as a map. An empty map means no row was found, while a
// row whose columns are all null still gives a map with entries, so isEmpty() serves as the test
// for existence.
QVariantMap examesLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    // The names are stored in capitals, so callers must ask for capital keys whatever the case the
    // database reports.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// A missing column and a null one both come out as empty text.
QString examesTx(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

QString examesNaoIncluido(const QString& codigo)
{
    return QStringLiteral("Codigo ") + codigo + QStringLiteral(" não incluido") + QStringLiteral("\r") + QStringLiteral("Favor Verificar");
}

const QString& examesTravada()
{
    static const QString t = QStringLiteral("Impossível modificar. Prescrição após travamento. ");
    return t;
}

// The cause of a failure is shown unless a rule already showed it.
void examesMostraCausa(std::exception_ptr causa)
{
    try {
        std::rethrow_exception(causa);
    } catch (const db::Abort&) {
    } catch (...) {
        ui::handleException(std::current_exception());
    }
}

// The code of a kit's reference in the insurer's edition of the table.
QString examesColunaEdicao(const QString& padrao)
{
    // Turns the table's PADRAO into the column of TABHONREL that holds the code: "2" gives AMB92
    // and "4" gives CBHPM03. A value outside 1 to 5 gives empty text, and the caller then skips
    // the reference.
    const QString p = padrao.trimmed();
    if (p == QLatin1String("1")) return QStringLiteral("AMB90");
    if (p == QLatin1String("2")) return QStringLiteral("AMB92");
    if (p == QLatin1String("3")) return QStringLiteral("AMB96");
    if (p == QLatin1String("4")) return QStringLiteral("CBHPM03");
    if (p == QLatin1String("5")) return QStringLiteral("CBHPM04");
    return QString();
}

}  // namespace

TExamesPrescricao::TExamesPrescricao(TCad_PrescricaoMed* janela)
    : QObject(janela), m_janela(janela), m_ui(std::make_unique<Ui::ExamesPrescricao>())
{
    setObjectName(QStringLiteral("ExamesPrescricao"));
    // The page has no parent until insertTab puts it into the window's tabs, right after Tela5.
    Tela4 = new QWidget;
    m_ui->setupUi(Tela4);
    auto* abas = janela->controle<QTabWidget>("PageControl1");
    const int depois = abas->indexOf(janela->controle<QWidget>("Tela5"));
    const int i = abas->insertTab(depois + 1, Tela4, QStringLiteral("Proced./Exames"));
    abas->setTabToolTip(i, QStringLiteral("Procedimentos/Exames"));

    // The pickers are kept as replaceable functions, and an empty result means nothing was chosen.
    // This one positions the insurer first, so the search opens on the insurer of the
    // prescription's attendance.
    escolheProcedimento = [this]() -> std::optional<std::pair<int, QString>> {
        posicionaConvenio();
        TConsultaProc* p = ConsultaProc();
        if (!p) return std::nullopt;
        p->TeclaInicial.clear();
        // Leaving the search with a choice but no code counts as no choice.
        if (p->ShowModalParts() != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return std::nullopt;
        return std::make_pair(p->CodigoServ(), p->CodigoAMB().trimmed());
    };
    escolheKit = []() -> std::optional<std::pair<int, int>> {
        TConsulta* k = Consulta();
        if (!k || k->ShowKits() != TConsulta::Escolheu) return std::nullopt;
        // The quantity comes from the search window's own box; without the box, or with a value
        // below 1, it is 1.
        const int n = k->edKit ? k->edKit->value() : 1;
        return std::make_pair(k->inteiro(QStringLiteral("Pacote")), n > 0 ? n : 1);
    };
    escolheMaterial = []() -> std::optional<int> {
        TConsulta* c = Consulta();
        if (!c || c->ShowMatColeta() != TConsulta::Escolheu) return std::nullopt;
        return c->inteiro(QStringLiteral("MatColeta"));
    };
    escolheMnemonico = [](const QString& codigo) -> std::optional<QString> {
        TConsulta* c = Consulta();
        if (!c) return std::nullopt;
        // The code is handed to the search before it opens, since ShowMNM2 takes no argument.
        c->x_CodigoAMB = codigo;
        if (c->ShowMNM2() != TConsulta::Escolheu) return std::nullopt;
        return c->texto(QStringLiteral("mnm2"));
    };
    escolhePacotes = [this]() -> std::optional<QStringList> {
        TPacote_Seleciona d(Tela4);
        d.Tipo_Pesquisa = 3;
        d.Atendimento = atendimento();
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.Lista_PK;
    };
    // Reads the quantity left in the search window's box without opening it. The kit buttons use
    // it, since they skip the kit search.
    quantidadeKit = [] {
        TConsulta* c = Consulta();
        const int n = c && c->edKit ? c->edKit->value() : 1;
        return n > 0 ? n : 1;
    };
    // The datasets must exist before liga, which ties the grids and the text box to them.
    criaDataSets();
    liga();
    carregaBotoesKit();
    enderecoweblaudos = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
}

TExamesPrescricao::~TExamesPrescricao()
{
    // The page and its controls go before the datasets they show.
    delete Tela4;
    Tela4 = nullptr;
}

int TExamesPrescricao::nota() const { return examesTemLinha(m_janela->NotaMed) ? regra::inteiro(m_janela->NotaMed, "A_NOTAMED") : 0; }

int TExamesPrescricao::atendimento() const
{
    return examesTemLinha(m_janela->NotaMed) ? regra::inteiro(m_janela->NotaMed, "CODIGOCPS") : 0;
}

int TExamesPrescricao::pacienteDoAtendimento() const
{
    // The patient is looked up from the prescription's own attendance and not from the shared
    // patient data, which another window may have moved. It is 0 when there is no attendance or no
    // such record.
    if (atendimento() <= 0) return 0;
    const QVariantMap c = examesLinha(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = :C"), {{QStringLiteral("C"), atendimento()}});
    return c.isEmpty() ? 0 : c.value(QStringLiteral("CODIGOPAC")).toInt();
}

bool TExamesPrescricao::editando() const { return examesEditando(NotaMed3); }

// ------------------------------------------------------------------ datasets

void TExamesPrescricao::criaDataSets()
{
    TSGBD& s = *SGBD();
    NotaMed3 = new db::DataSet(s.Fatura, s.TransFatura, this);
    NotaMed3->setObjectName(QStringLiteral("NotaMed3"));
    // A row without a catalogue key (the surgical team's fees) is still shown.
    NotaMed3->setSql(QStringList{QStringLiteral("SELECT NOTAMED3.*, SERVICOS.A_NOME, SERVICOS.GRUPOSUS, SERVICOS.A_TIPO, M.NOME"),
                                 QStringLiteral("FROM NOTAMED3"),
                                 QStringLiteral("LEFT JOIN SERVICOS ON (SERVICOS.CODIGOSERV = NOTAMED3.CODIGOSERV) LEFT JOIN MATCOLETA M ON "
                                                "(M.INDICE = NOTAMED3.MATERIAL)"),
                                 QStringLiteral("WHERE NOTAMED3.A_NOTAMED = :A_NOTAMED"), QStringLiteral("ORDER BY NOTAMED3.SEQUENCIA"),
                                 QStringLiteral("DESC")});
    // Insert and update share this list, so a new stored column is added in one place. SEQUENCIA
    // is added to the insert alone; the update finds its row by the old key. The joined names are
    // shown but not written.
    const QStringList colunas = QString::fromLatin1(kExamesColunas).split(QLatin1Char(','));
    QStringList valores, atribuicoes;
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    NotaMed3->setInsertSql(QStringLiteral("INSERT INTO NOTAMED3 (SEQUENCIA, ") + colunas.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (:SEQUENCIA, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    NotaMed3->setModifySql(QStringLiteral("UPDATE NOTAMED3 SET ") + atribuicoes.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    NotaMed3->setDeleteSql(QStringLiteral("DELETE FROM NOTAMED3 WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    NotaMed3->keyFields = QStringLiteral("SEQUENCIA");
    // The key is drawn at the save: the account item names the request by it.
    NotaMed3->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_NOTAMED3"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    const struct {
        const char* nome;
        const char* rotulo;
        const char* formato;
        const char* mascara;
    } campos[] = {{"CODIGOAMB", "Cod. AMB", nullptr, "99.99.999-9;0;_"},
                  {"PROGRAMADO", "Programado p/", "dd/MM/yy hh:mm", "!99/99/00 !90:00;1;_"},
                  {"DATACOLETA", "Coletado em", "dd/MM/yyyy hh:mm", nullptr},
                  {"URGENTE", "Urgente", nullptr, ">L;0;_"}};
    // addField is called by name here and again below for the same fields, to attach the required
    // flag and the validations to the fields already set up.
    for (const auto& c : campos) {
        db::Field* f = NotaMed3->addField(QLatin1String(c.nome));
        f->displayLabel = QString::fromUtf8(c.rotulo);
        if (c.formato) f->displayFormat = QLatin1String(c.formato);
        if (c.mascara) f->editMask = QLatin1String(c.mascara);
    }
    NotaMed3->addField(QStringLiteral("CODIGOAMB"))->required = true;
    NotaMed3->addField(QStringLiteral("CODIGOAMB"))->onValidate = [this](db::Field& f) { NotaMed3CODIGOAMBValidate(f); };
    // The validations hang on the fields and not on the grid, so they serve typed codes and also
    // those set by the kits, the packages and the quick buttons.
    NotaMed3->addField(QStringLiteral("MATERIAL"))->onValidate = [this](db::Field& f) { NotaMed3MATERIALValidate(f); };
    NotaMed3->beforeInsert = [this](db::DataSet& ds) { NotaMed3BeforeInsert(ds); };
    NotaMed3->afterInsert = [this](db::DataSet& ds) { NotaMed3AfterInsert(ds); };
    NotaMed3->beforeEdit = [this](db::DataSet& ds) { NotaMed3BeforeEdit(ds); };
    NotaMed3->afterEdit = [this](db::DataSet& ds) { NotaMed3AfterEdit(ds); };
    NotaMed3->beforeDelete = [this](db::DataSet& ds) { NotaMed3BeforeDelete(ds); };
    NotaMed3->beforePost = [this](db::DataSet& ds) { NotaMed3BeforePost(ds); };
    NotaMed3->afterPost = [this](db::DataSet& ds) { NotaMed3AfterPost(ds); };
    // The delete is committed before the rows are read again. LiberaSemEdicao comes last and
    // answers the ReservaPrescricao called before the delete.
    NotaMed3->afterDelete = [this](db::DataSet& ds) {
        SGBD()->TransFatura->commitRetaining();
        ds.close();
        ds.open();
        m_janela->LiberaSemEdicao();
    };
    // A cancelled row ends the reservation made before the insert or edit, as a save or a delete
    // does.
    NotaMed3->afterCancel = [this](db::DataSet&) { m_janela->LiberaSemEdicao(); };

    LAUDOSLAB = new db::Query(s.Fatura, s.TransFatura, this);
    LAUDOSLAB->setObjectName(QStringLiteral("LAUDOSLAB"));
    LAUDOSLAB->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT CPS2.INDICE, L.INDICE AS NUMLAUDO, Cps2.DATA, Cps2.HORA, L.ASSINATURA1, Medicos.A_NOME AS NOMEPROFISSIONAL, "
                       "S.A_NOME AS NOMEPROCEDIMENTO, C1.CODIGOPLA,"),
        QStringLiteral("S.LAB, S.A_TIPO, CPS2.MATCOLETA, Cps2.CREMEBSOL, COALESCE(CPS2.GRUPOSUS,'00')||Cps2.CODIGOAMB AS CODIGOAMB, "
                       "COALESCE(Cps2.DHE,'N') AS DHE, CPS2.ESPECIALIDADE,"),
        QStringLiteral("CPS2.MATERIAL, CPS2.MNM, CPS2.CID, CPS2.CODIGOCPS2, CPS2.STATUS_LAB"), QStringLiteral("FROM CPS2"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=Cps2.CODIGOCPS2)"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=Cps2.CODIGOSERV)"),
        QStringLiteral("INNER JOIN MEDICOS Medicos ON (Cps2.A_MEDICOS=Medicos.A_MEDICOS)"),
        QStringLiteral("LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2=CPS2.INDICE)"), QString::fromLatin1(kExamesLaudosWhere),
        QStringLiteral("ORDER BY CPS2.DATA DESC, CPS2.HORA DESC")});
    LAUDOSLAB->addCalculatedField(QStringLiteral("RESULTADO"), db::FieldType::String, 200);
    LAUDOSLAB->addCalculatedField(QStringLiteral("NomeStatus"), db::FieldType::String, 30);
    LAUDOSLAB->addCalculatedField(QStringLiteral("Dependencia"), db::FieldType::String, 15);
    LAUDOSLAB->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    LAUDOSLAB->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    LAUDOSLAB->onCalcFields = [](db::Query& q) {
        // The values of the exam's mnemonic, in the order read.
        QString resultado;
        const QString lab = regra::tx(&q, "LAB").trimmed();
        // An exam without a mnemonic runs no query and shows an empty result. With one, this runs
        // a query for the row, so a long list costs as many reads as it has such rows.
        if (!lab.isEmpty()) {
            db::Query v(SGBD()->Fatura, SGBD()->TransFatura);
            v.setSql(QStringLiteral("SELECT COALESCE(DESCRICAO,MNM) AS DESCRICAO, VALOR FROM CPSLAUDOVAR WHERE CPS = :CPS AND MNM = :MNM"));
            // The values are looked up by attendance and mnemonic, not by the single request, so
            // two requests of the same exam in one attendance show the same values. Two values
            // 12.1 and 13.0 appear as "12.1, 13.0".
            v.setParam(QStringLiteral("CPS"), regra::inteiro(&q, "CODIGOCPS2"));
            v.setParam(QStringLiteral("MNM"), lab);
            QStringList valores;
            for (v.open(); !v.eof(); v.next()) valores << v.field(1)->asString().trimmed();
            resultado = valores.join(QStringLiteral(", "));
        }
        // The joined text is cut to the 200 characters the calculated field was declared with.
        regra::poe(&q, "RESULTADO", resultado.left(200));
        regra::poe(&q, "Dependencia", Dependencia(regra::tx(&q, "CODIGOPLA")));
        regra::poe(&q, "NomeStatus", NomeStatus(regra::tx(&q, "A_TIPO").trimmed(), !regra::nulo(&q, "NUMLAUDO"),
                                                !regra::tx(&q, "ASSINATURA1").trimmed().isEmpty(), regra::tx(&q, "STATUS_LAB").trimmed()));
    };

    ExamesTab = new db::Query(s.Fatura, s.TransFatura, this);
    ExamesTab->setObjectName(QStringLiteral("ExamesTab"));
    // Blank values are left out in the query, so a variable that has no value on any date gets no
    // row in the table MontaTabulados builds.
    ExamesTab->setSql(QStringList{QStringLiteral("SELECT DISTINCT S.A_NOME, C2.VARIAVELCALC, CV.DESCRICAO, C2.DATA, C2.HORA, TRIM(CV.VALOR) AS VALOR"),
                                  QStringLiteral("FROM CPSLAUDOVAR CV"), QStringLiteral("INNER JOIN CPSLAUDO2 C2 ON (C2.CODIGOCPS2=CV.CODIGOCPS)"),
                                  QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=C2.CODIGOSERV)"),
                                  QStringLiteral("WHERE CV.CPS = :CODIGOCPS AND ((CV.VALOR IS NOT NULL) AND (TRIM(CV.VALOR)<>''))"),
                                  QStringLiteral("ORDER BY C2.CODIGOSERV, CV.DESCRICAO")});

    MapaCultura = new db::Query(s.Fatura, s.TransFatura, this);
    MapaCultura->setObjectName(QStringLiteral("MapaCultura"));
    MapaCultura->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT C2.INDICE, L.INDICE AS NUMLAUDO, C2.DATA, C2.HORA, L.ASSINATURA1, S.A_NOME AS NOMEPROCEDIMENTO,"),
        QStringLiteral("COALESCE(C2.GRUPOSUS,'00')||C2.CODIGOAMB AS CODIGOAMB, COALESCE(C2.DHE,'N') AS DHE, C2.CODIGOCPS2"), QStringLiteral("FROM CPS2 C2"),
        QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=C2.CODIGOCPS2)"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=C2.CODIGOSERV) "),
        QStringLiteral("LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2=C2.INDICE) "),
        QStringLiteral("WHERE C2.CODIGOCPS2=:CODIGOCPS AND (S.A_TIPO='E') AND S.A_NOME LIKE '%CULTURA%' "),
        QStringLiteral("ORDER BY C2.DATA DESC, C2.CODIGOCPS2 DESC")});
}

void TExamesPrescricao::abre(int numero)
{
    // A row still being typed belongs to the previous prescription and is dropped, not saved,
    // before the dataset moves to the new number.
    if (examesEditando(NotaMed3)) NotaMed3->cancel();
    m_nota = numero;
    NotaMed3->close();
    NotaMed3->setParam(QStringLiteral("A_NOTAMED"), numero);
    NotaMed3->open();
    // The table of results is rebuilt only when it is in view; otherwise PageControl3Change builds
    // it when its page is entered.
    if (m_ui->PageControl3->currentWidget() == m_ui->TabTabulados) MontaTabulados();
}

// ------------------------------------------------------------------ wiring

void TExamesPrescricao::liga()
{
    const auto c = [](const char* campo, const char* titulo, int largura) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura};
    };
    auto* grade = m_ui->GridExames;
    grade->setDataSource(new db::DataSource(NotaMed3, this));
    grade->setColumns({c("CODIGOAMB", "Cod. AMB", 80), c("A_NOME", "Procedimento", 240), c("MNM", "MnM", 50), c("POSOLOGIA", "Posologia", 90),
                       c("PROGRAMADO", "Programado p/", 95), c("MATERIAL", "Material", 50), c("NOME", "Descrição Mat. Coleta", 130),
                       c("SELECAO", "Seleção", 50), c("DATACOLETA", "Coletado em", 105), c("URGENTE", "Urgente", 50),
                       c("USERCOLETA", "Usuário Coleta", 80), c("CODIGOSERV", "Cod. Int.", 60)});
    grade->setEditable(true);
    // The grid adds no rows by itself; they come from the buttons, the kits and the packages.
    grade->allowAppend = false;
    // The 7 is the place of SELECAO in the list above, counted from 0. A column added before it
    // must move this number.
    grade->setCheckColumn(7, ui::CheckColumn{true});
    // These columns come from joined tables or from the sample collection, and the insert and
    // update do not write them, so typing there is barred.
    for (const char* f : {"A_NOME", "NOME", "CODIGOSERV", "DATACOLETA", "USERCOLETA"}) grade->setFieldReadOnly(QLatin1String(f), true);
    for (const char* f : {"CODIGOAMB", "MATERIAL", "MNM"}) {
        ui::GridEditor e;
        e.lookup = true;
        e.letters = false;
        grade->setFieldEditor(QLatin1String(f), e);
    }
    ui::GridEditor posologia;
    for (const char* p : kExamesPosologias) posologia.pickList << QString::fromUtf8(p);
    grade->setFieldEditor(QStringLiteral("POSOLOGIA"), posologia);
    LigaPintaLinhasGrade(*grade);
    // A key of 0 means the lookup came from the cell's button and not from typing;
    // GridExamesLookup treats the two differently.
    grade->onLookup = [this](db::Field* f, int tecla, const QString&) {
        if (f) ui::runGuarded([this, f, tecla] { GridExamesLookup(f->fieldName(), tecla == 0); });
    };
    // The posology buttons follow the current column. An index that is not valid passes an empty
    // name, which hides them.
    connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, Tela4, [this, grade](const QModelIndex& atual, const QModelIndex&) {
        db::Field* f = atual.isValid() ? grade->dataModel()->columnField(atual.column()) : nullptr;
        ui::runGuarded([this, f] { GridExamesColEnter(f ? f->fieldName() : QString()); });
    });
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, Tela4, [this, grade](int coluna) {
        db::Field* f = grade->dataModel()->columnField(coluna);
        if (f) ui::runGuarded([this, f] { GridExamesTitleClick(f->fieldName()); });
    });
    // The filter watches the grid's focus: entering may store the header and leaving saves or
    // drops the row being typed.
    grade->installEventFilter(this);
    // The justification box uses the grid's data source, so it follows the current request and
    // edits the same row.
    m_ui->DBRichEdit1->setDataSource(grade->dataSource());
    m_ui->DBRichEdit1->setDataField(QStringLiteral("JUSTIFICATIVA"));

    const auto clique = [this](QPushButton* b, std::function<void()> fn) { connect(b, &QPushButton::clicked, Tela4, ui::guarded(std::move(fn))); };
    clique(m_ui->BitBtn33, [this] { BitBtn33Click(); });
    clique(m_ui->BtnApagaExame, [this] { BtnApagaExameClick(); });
    clique(m_ui->bbApagarTodosItens, [this] { bbApagarTodosItensClick(); });
    clique(m_ui->BitBtn103, [this] { BitBtn103Click(); });
    clique(m_ui->SpeedButton22, [this] { SpeedButton22Click(); });
    clique(m_ui->IncluirExame, [this] { IncluirExameClick(); });
    clique(m_ui->PacoteExame, [this] { PacoteExameClick(); });
    clique(m_ui->SpeedButton17, [this] { SpeedButton17Click(); });
    clique(m_ui->ExcluirExame, [this] { ExcluirExameClick(); });
    clique(m_ui->SpeedButton18, [this] { SpeedButton18Click(); });
    clique(m_ui->BitBtn5, [this] { BitBtn5Click(); });
    clique(m_ui->BitBtnGuia, [this] { GuiaAutorizacaoClick(); });
    clique(m_ui->BitBtnSUS, [this] { SolicitacaoSUSClick(); });
    clique(m_ui->SpeedButton19, [this] { SpeedButton19Click(); });
    // The tag tells the two quick buttons apart. BitBtn41Click compares it with 40805018 for the
    // chest exam and takes another value as the ECG; the code requested is then chosen by insurer.
    m_ui->BitBtn42->setProperty("tag", 40101010);
    m_ui->BitBtn41->setProperty("tag", 40805018);
    for (QPushButton* b : {m_ui->BitBtn41, m_ui->BitBtn42}) clique(b, [this, b] { BitBtn41Click(b->property("tag").toInt()); });
    // The buttons in this box are found by their parent, so one added to the form works without a
    // line here. Each writes its own caption as the posology.
    for (QPushButton* b : m_ui->GroupBox10->findChildren<QPushButton*>()) clique(b, [this, b] { BitBtn49Click(b); });
    connect(m_ui->wPesqExame, &QLineEdit::textChanged, Tela4, ui::guarded([this] { wPesqExameChange(); }));
    // The header being typed is stored when its requests' tab is entered.
    connect(m_janela->controle<QTabWidget>("PageControl1"), &QTabWidget::currentChanged, Tela4, [this](int) {
        ui::runGuarded([this] {
            db::DataSet* cab = m_janela->NotaMed;
            // The header is stored only while it is a new one; editing an existing header is left
            // alone. NotaMed3BeforeInsert refuses requests while the header is not in Browse, so
            // without this a new prescription could not take its first request.
            if (m_janela->controle<QTabWidget>("PageControl1")->currentWidget() == Tela4 && cab->active() && cab->state() == db::State::Insert)
                m_janela->ActGravarExecute();
        });
    });
    connect(m_ui->PageControl3, &QTabWidget::currentChanged, Tela4, [this](int i) { ui::runGuarded([this, i] { PageControl3Change(i); }); });
    auto* laudos = m_ui->DBGridExamesSolicitados;
    laudos->setDataSource(new db::DataSource(LAUDOSLAB, this));
    laudos->setColumns({c("CODIGOCPS2", "Atendimento", 75), c("Dependencia", "Local", 80), c("A_TIPO", "Tipo", 35), c("DATA", "Data/Coleta", 80),
                        c("HORA", "Hora", 45), c("CODIGOAMB", "Codigo", 80), c("NOMEPROCEDIMENTO", "Procedimento", 220),
                        c("NOMEPROFISSIONAL", "Profissional", 150), c("LAB", "MnM", 50), c("NomeStatus", "Status", 110),
                        c("RESULTADO", "Resultado", 200), c("ASSINATURA1", "Assinado", 80)});
    laudos->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*laudos);
    // textEdited comes only from typing, so the setText inside does not call this again, though it
    // does run the search through textChanged. setText sends the cursor to the end, so its
    // position is put back to let the user type in the middle of a word.
    connect(m_ui->wPesqExame, &QLineEdit::textEdited, m_ui->wPesqExame, [e = m_ui->wPesqExame](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}

bool TExamesPrescricao::eventFilter(QObject* o, QEvent* e)
{
    // While a lookup is open over the grid, the loss of focus is ignored; otherwise GridExamesExit
    // would save or drop the row the lookup is about to fill.
    if (o == m_ui->GridExames && e->type() == QEvent::FocusOut && !m_emLookup) {
        // Leaving the grid for a control of the window outside it (not its
        // own editor, nor a lookup or message over the window).
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        QWidget* foco = QApplication::focusWidget();
        const bool outraJanela = motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason;
        // Another window taking over, or a popup, does not count as leaving, and neither does
        // focus on a child of the grid such as its cell editor. When no control has the focus, the
        // grid counts as left.
        if (!outraJanela && (!foco || !m_ui->GridExames->isAncestorOf(foco))) ui::runGuarded([this] { GridExamesExit(); });
    }
    if (o == m_ui->GridExames && e->type() == QEvent::FocusIn) {
        // The header being typed is stored before its first request.
        ui::runGuarded([this] {
            if (m_janela->NotaMed->active() && m_janela->NotaMed->state() == db::State::Insert) m_janela->ActGravarExecute();
        });
    }
    // The event is only observed, never consumed, so the grid still handles its own focus change.
    return QObject::eventFilter(o, e);
}

void TExamesPrescricao::carregaBotoesKit()
{
    QPushButton* botoes[] = {m_ui->BitBtn43, m_ui->BitBtn46, m_ui->BitBtn47, m_ui->BitBtn30,
                             m_ui->BitBtn31, m_ui->BitBtn32, m_ui->BitBtn99, m_ui->BitBtn100};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODIGO, NOME FROM BOTAOEXAME ORDER BY NOME"));
    q.open();
    int i = 0;
    // Takes the first eight kits by name. The counter goes on into the loop below: with five kits
    // registered, buttons 0 to 4 get a caption and a code, and 5 to 7 are hidden.
    for (; !q.eof() && i < 8; q.next(), ++i) {
        botoes[i]->setText(q.field(1)->asString().trimmed());
        botoes[i]->setProperty("tag", q.field(0)->asString().trimmed().toInt());
        QPushButton* b = botoes[i];
        connect(b, &QPushButton::clicked, Tela4, ui::guarded([this, b] { BitBtn43Click(b->property("tag").toInt()); }));
    }
    // A button without a kit of the registry has nothing to do.
    for (; i < 8; ++i) botoes[i]->hide();
}

void TExamesPrescricao::posicionaConvenio()
{
    const int cps = atendimento();
    // Moves the shared attendance to this prescription's, and it must come before CONVENIO is read
    // from CPS1 below. Without an attendance the shared one stays where it was, and its insurer is
    // used.
    if (cps > 0) Dados()->FixaCPS(QString::number(cps));
    db::Query* cv = DadosConvenios()->Convenio;
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    // The insurers are read again before the search, so the row found has its settings as stored
    // now.
    cv->close();
    cv->open();
    cv->locate(QStringLiteral("CONVENIO"), {convenio});
}

// ------------------------------------------------------------------ rules of a request

void TExamesPrescricao::NotaMed3BeforeInsert(db::DataSet&)
{
    // Requests are written on a stored prescription.
    db::DataSet* cab = m_janela->NotaMed;
    // Stops without a message when there is no header row, or when the header is itself being
    // inserted or edited.
    if (!examesTemLinha(cab) || cab->state() != db::State::Browse) db::abort();
    // The lock as stored now, not as this window read it.
    if (m_janela->EdicaoAtual().impresso.trimmed() == QLatin1String("S")) regra::recusa(ui::MsgKind::Error, examesTravada());
    // The reservation comes after both refusals, so a refused insert reserves nothing.
    // LiberaSemEdicao answers it after the save, the delete or the cancel.
    m_janela->ReservaPrescricao();
}

void TExamesPrescricao::NotaMed3AfterInsert(db::DataSet& ds)
{
    db::DataSet* cab = m_janela->NotaMed;
    // The request takes its prescription, attendance and date from the header and not from the
    // clock; an edit sets the date again from the same place.
    regra::poe(&ds, "A_NOTAMED", regra::inteiro(cab, "A_NOTAMED"));
    regra::poe(&ds, "CODIGOCPS", regra::inteiro(cab, "CODIGOCPS"));
    regra::poe(&ds, "A_DATA1", regra::data(cab, "DATAHORA"));
    regra::poe(&ds, "SELECAO", QStringLiteral("S"));
    regra::poe(&ds, "URGENTE", QStringLiteral("N"));
}

void TExamesPrescricao::NotaMed3AfterEdit(db::DataSet& ds) { regra::poe(&ds, "A_DATA1", regra::data(m_janela->NotaMed, "DATAHORA")); }

bool TExamesPrescricao::recusaEdicao(db::DataSet& ds, bool apagando)
{
    // With no header row, or with a header not yet stored, there is nothing to compare with, so no
    // rule applies and no reservation is made.
    if (!examesTemLinha(m_janela->NotaMed) || m_janela->NotaMed->state() == db::State::Insert) return false;
    prescricao::Edicao e = m_janela->EdicaoAtual();
    const bool travada = e.impresso.trimmed() == QLatin1String("S");
    const bool coletado = !regra::tx(&ds, "USERCOLETA").trimmed().isEmpty();
    // The refusal throws, so the order of the tests below decides which message the user sees when
    // several apply.
    const auto recusa = [](const QString& t) { regra::recusa(ui::MsgKind::Error, t); };
    // The limit is the calendar day and not 24 hours: a prescription of 23:00 is refused from
    // midnight on, one hour later. liberaAcesso lifts this test and the first lock test, but not
    // the ownership test.
    if (!e.liberaAcesso && e.dataHora.isValid() && e.dataHora < QDateTime(QDate::currentDate(), QTime(0, 0)))
        recusa(QStringLiteral("Impossivel alterar Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia."));
    if (!e.liberaAcesso && travada) recusa(examesTravada());
    // Only the user who created the prescription passes, unless it is being copied.
    if (!e.copiando && e.usuarioCriou.trimmed() != e.usuario.trimmed())
        recusa(apagando ? QStringLiteral("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia.")
                        : QStringLiteral("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia(3)"));
    // A collected exam can be neither changed nor deleted. For a change this is said before the
    // lock, and for a delete after it; the result is the same and only the message differs.
    if (!apagando && coletado) recusa(QStringLiteral("Procedimentos já coletado"));
    // The second lock test looks at suspendendo instead of liberaAcesso. With the test above, a
    // locked prescription goes on only when both flags are set.
    if (!e.suspendendo && travada)
        recusa(QStringLiteral("Impossível modificar. Prescrição após travamento.\rSe precisar suspender, utilize botão direito sobre o item"));
    if (apagando && coletado) recusa(QStringLiteral("Procedimentos já coletado"));
    m_janela->ReservaPrescricao();
    return true;
}

void TExamesPrescricao::NotaMed3BeforeEdit(db::DataSet& ds) { recusaEdicao(ds, false); }

void TExamesPrescricao::NotaMed3BeforeDelete(db::DataSet& ds)
{
    recusaEdicao(ds, true);
    // The account has its own say after the prescription's rules: a non-empty text is the reason
    // the request cannot go, and it is shown as the refusal.
    const QString recusa = contaprescricao::RecusaExclusaoExames(nota(), regra::inteiro(&ds, "SEQUENCIA"));
    if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Error, recusa);
}

void TExamesPrescricao::NotaMed3CODIGOAMBValidate(db::Field& f)
{
    const QString codigo = f.asString().trimmed();
    // An emptied code stops without a message. GridExamesExit drops a row that is left without
    // one.
    if (codigo.isEmpty()) db::abort();
    // The surgical team's fees go in as they are.
    if (codigo == QLatin1String("17120012") || codigo == QLatin1String("17120020") || codigo == QLatin1String("17120039")) return;
    // The table numbers, the patient and the billing date read below come from the shared
    // datasets, so they are set on this attendance first.
    posicionaConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    db::Query* pedido = f.dataSet();
    const QVariant servAtual = regra::campo(pedido, "CODIGOSERV")->value();
    // A service already in the row narrows the search to itself; null or 0 becomes null, which the
    // query reads as no limit. That is how a service picked in the search wins over another with
    // the same code, and why the pickers write CODIGOSERV before CODIGOAMB.
    const QVariant serv = servAtual.isNull() || servAtual.toInt() == 0 ? QVariant() : servAtual;
    QVariantMap servico;
    // The insurer's fee table is tried first and its rates table second; the first that has the
    // code wins.
    for (const char* tabela : {"TABHON", "TABTAXA"}) {
        servico = examesLinha(QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_TIPO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, GRUPOSUS "
                                             "FROM SERVICOS WHERE TABELA = :TABELA AND (CAST(:SERVICO AS INTEGER) IS NULL OR CODIGOSERV = :SERVICO) "
                                             "AND A_CODAMB = :CODIGO"),
                              {{QStringLiteral("TABELA"), regra::inteiro(cv, tabela)}, {QStringLiteral("SERVICO"), serv}, {QStringLiteral("CODIGO"), codigo}});
        if (!servico.isEmpty()) break;
    }
    if (servico.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
    const QVariantMap pac = examesLinha(QStringLiteral("SELECT CODIGOPAC, A_NOME, NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :P"),
                                        {{QStringLiteral("P"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC")}});
    const QString restricao = examesTx(servico, "A_SEXO");
    const QString sexo = examesTx(pac, "SEXO");
    // Only "F" and "M" in the catalogue restrict anything. A patient whose sex is not filled in
    // fails both comparisons, so a restricted procedure is refused for them.
    if (restricao == QLatin1String("F") && sexo != QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino"));
    if (restricao == QLatin1String("M") && sexo != QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino"));
    const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
    const QDate dia = regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    // A bound the catalogue leaves empty limits nothing; nor does an unknown birth date.
    if (nasc.isValid()) {
        // The age is taken on the billing date of the attendance, or today when that date is
        // missing.
        const int idade = core::CalculaIdade(nasc, dia.isValid() ? dia : QDate::currentDate());
        const QVariant minimo = servico.value(QStringLiteral("A_MINIMO"));
        const QVariant maximo = servico.value(QStringLiteral("A_MAXIMO"));
        // Both bounds are inclusive. With 12 and 50, ages 12 and 50 pass, and 11 and 51 are
        // refused.
        if ((!minimo.isNull() && idade < minimo.toInt()) || (!maximo.isNull() && idade > maximo.toInt()))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= ") +
                                                  minimo.toString() + QStringLiteral(" e <= ") + maximo.toString() + QStringLiteral("\r") +
                                                  QStringLiteral("A Idade do Paciente na data do Atendimento é de ") + QString::number(idade));
    }
    // Of these four only CODIGOSERV is stored with the request. The others fill the joined
    // columns, so the row shows them before it is read again.
    regra::poe(pedido, "A_NOME", servico.value(QStringLiteral("A_NOME")));
    regra::poe(pedido, "CODIGOSERV", servico.value(QStringLiteral("CODIGOSERV")));
    regra::poe(pedido, "GRUPOSUS", servico.value(QStringLiteral("GRUPOSUS")));
    regra::poe(pedido, "A_TIPO", servico.value(QStringLiteral("A_TIPO")));
}

void TExamesPrescricao::NotaMed3MATERIALValidate(db::Field& f)
{
    const QString material = f.asString().trimmed();
    // Clearing the material is allowed and needs no lookup. A text that is not a number is looked
    // up as 0.
    if (material.isEmpty()) return;
    const QVariantMap m = examesLinha(QStringLiteral("SELECT NOME FROM MATCOLETA WHERE INDICE = :M"), {{QStringLiteral("M"), material.toInt()}});
    if (m.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Material não Cadastrado"));
    // Only fills the description shown in the row; the stored column is MATERIAL.
    regra::poe(f.dataSet(), "NOME", m.value(QStringLiteral("NOME")));
}

void TExamesPrescricao::NotaMed3BeforePost(db::DataSet& ds)
{
    // Remembered here because the dataset is no longer in Insert when NotaMed3AfterPost runs, and
    // only a new request is charged.
    veminccps6 = ds.state() == db::State::Insert;
    const QString codigo = regra::tx(&ds, "CODIGOAMB").trimmed();
    // The row's own SEQUENCIA is left out, so saving a changed request does not find itself. The
    // same code may still appear in other prescriptions.
    const QVariantMap dup = examesLinha(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM NOTAMED3 WHERE A_NOTAMED = :N AND CODIGOAMB = :C AND SEQUENCIA <> :S"),
                                        {{QStringLiteral("N"), regra::inteiro(&ds, "A_NOTAMED")},
                                         {QStringLiteral("C"), codigo},
                                         {QStringLiteral("S"), regra::inteiro(&ds, "SEQUENCIA")}});
    if (!dup.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Exame já existe na prescrição impossível lançamento duplicado"));
    // The standard report whose range holds the code may demand the laboratory's mnemonic.
    const QVariantMap laudo = examesLinha(QStringLiteral("SELECT FIRST 1 L.OBRIGATORIO_MNM FROM LAUDOPADRX L INNER JOIN VINCULORX V ON "
                                                         "(V.NUMEROLAUDO = L.INDICE) WHERE V.A_CODAMB1 <= :C AND V.A_CODAMB2 >= :C"),
                                          {{QStringLiteral("C"), codigo}});
    if (examesTx(laudo, "OBRIGATORIO_MNM") == QLatin1String("S") && regra::tx(&ds, "MNM").trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Obrigatório preencher Mneumónico. Definido no Cadastro de Laudos Padrões"));
    // The attendance is taken from the header again at the save, whatever the row held before.
    regra::poe(&ds, "CODIGOCPS", regra::inteiro(m_janela->NotaMed, "CODIGOCPS"));
    // Kept so that lancaNaConta can give the row back as typed if its charge fails. It is taken
    // last, with the attendance already set.
    m_pendente = std::make_shared<db::DataSet::PendingEdit>(ds.pendingEdit());
}

void TExamesPrescricao::NotaMed3AfterPost(db::DataSet& ds)
{
    const bool novo = veminccps6;
    // The mark is cleared before the charge, which may leave by an exception; the next save would
    // otherwise start from an old mark.
    veminccps6 = false;
    // The charge comes before the commit, so request and account item are stored together. When it
    // fails it aborts, and the steps below are not reached.
    if (novo) lancaNaConta(ds);
    SGBD()->TransFatura->commitRetaining();
    ds.close();
    ds.open();
    m_janela->LiberaSemEdicao();
}

void TExamesPrescricao::lancaNaConta(db::DataSet& ds)
{
    posicionaConvenio();
    // Only insurers with FROMCONVENIO 10 are charged here, and only with ExameDiretonaConta at
    // "S". In other cases the request is saved without an account item.
    if (regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") != 10 ||
        LeParametro(QStringLiteral("ExameDiretonaConta")).trimmed() != QLatin1String("S"))
        return;
    // The key is drawn while saving, so the one reported by the insert is preferred to the field's
    // value.
    const int sequencia = ds.insertedKey().isEmpty() ? regra::inteiro(&ds, "SEQUENCIA") : ds.insertedKey().first().toInt();
    const int cps = regra::inteiro(&ds, "CODIGOCPS");
    const QString codigo = regra::tx(&ds, "CODIGOAMB").trimmed();
    const QVariantMap serv = examesLinha(QStringLiteral("SELECT GRUPOSUS FROM SERVICOS WHERE CODIGOSERV = :S"),
                                         {{QStringLiteral("S"), regra::inteiro(&ds, "CODIGOSERV")}});
    const QString grupo = examesTx(serv, "GRUPOSUS");
    const QVariantMap existe = examesLinha(QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS AND COALESCE(GRUPOSUS, '') = :G "
                                                          "AND CODIGOAMB = :C"),
                                           {{QStringLiteral("CPS"), cps}, {QStringLiteral("G"), grupo}, {QStringLiteral("C"), codigo}});
    // A code already in the account under the same group is not charged twice; the request itself
    // stays and the caller commits it.
    if (!existe.isEmpty()) return;
    db::Transaction* t = SGBD()->TransFatura;
    db::DataSet* itens = DadosConta()->CPS2;
    // Held in an optional so that the failure path can end the unit early, before it deletes the
    // request.
    std::optional<db::TransactionUnit> unidade(std::in_place, t);
    try {
        // The shared attendance is set before the items are opened, so that the new item falls on
        // the account of this request.
        Dados()->FixaCPS(QString::number(cps));
        itens->close();
        itens->open();
        itens->append();
        const QDateTime agora = QDateTime::currentDateTime();
        // The date is stored at midnight, and the time of day goes into HORA from the same
        // instant.
        regra::poe(itens, "DATA", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(itens, "HORA", agora);
        if (!grupo.isEmpty()) regra::poe(itens, "GRUPOSUS", grupo);
        regra::poe(itens, "CODIGOAMB", codigo);
        // The link goes both ways: the item keeps the request's number in EXAME, and the request
        // gets the item's key in CPSIMPOR below.
        regra::poe(itens, "EXAME", sequencia);
        regra::poe(itens, "TIPO_COLETA", QStringLiteral("P"));
        itens->post();
        // The item's key as the save drew it names the item in the request.
        const QVariant chave = itens->insertedKey().isEmpty() ? QVariant() : itens->insertedKey().first();
        // Without a key the request could not point to its item, so this counts as a failed charge
        // and goes to the handler below.
        if (chave.isNull()) throw db::Error(QStringLiteral("O item da conta não foi gravado."));
        db::Query marca(SGBD()->Fatura, t);
        marca.setSql(QStringLiteral("UPDATE NOTAMED3 SET CPSIMPOR = :ITEM WHERE SEQUENCIA = :SEQ"));
        marca.setParam(QStringLiteral("ITEM"), chave);
        marca.setParam(QStringLiteral("SEQ"), sequencia);
        marca.execSQL();
        unidade->store();
    } catch (...) {
        // The cause is kept first, because the clean-up below runs more database work before it is
        // shown.
        const std::exception_ptr causa = std::current_exception();
        if (itens->state() != db::State::Browse) itens->cancel();
        // Ending the unit without store() drops the charge. The request was posted before the unit
        // began, so it is not covered and is deleted on its own below.
        unidade.reset();
        // The request goes with its charge: one commit stores both or neither.
        {
            db::Query apaga(SGBD()->Fatura, t);
            apaga.setSql(QStringLiteral("DELETE FROM NOTAMED3 WHERE SEQUENCIA = :SEQ"));
            apaga.setParam(QStringLiteral("SEQ"), sequencia);
            apaga.execSQL();
        }
        t->commitRetaining();
        ui::runGuarded([itens] {
            itens->close();
            itens->open();
        });
        examesMostraCausa(causa);
        ui::error(QStringLiteral("O exame ") + codigo + QStringLiteral(" não foi gravado: o lançamento na conta do atendimento falhou.\r") +
                  QStringLiteral("Nada foi lançado na conta."));
        // The request is offered again as it was typed.
        ds.close();
        ds.open();
        if (m_pendente && m_pendente->valid()) ds.resumeEdit(*m_pendente);
        // Stops NotaMed3AfterPost before its own commit and reload, which would close the row just
        // offered again.
        db::abort();
    }
}

// ------------------------------------------------------------------ adding and removing rows

bool TExamesPrescricao::salva(const QString& codigo, const QString& justificativa, const QString& material, const QString& erro, bool insere)
{
    // Adds one request and reports the result instead of throwing, so a kit can go on after a
    // refused row. Only the code is needed: its validation finds the service and fills the name.
    try {
        if (!NotaMed3->active()) NotaMed3->open();
        if (insere) NotaMed3->insert();
        else NotaMed3->append();
        regra::poe(NotaMed3, "CODIGOAMB", codigo);
        // Empty justification and material are left unset, so the row keeps whatever a new request
        // starts with.
        if (!justificativa.isEmpty()) regra::poe(NotaMed3, "JUSTIFICATIVA", justificativa);
        if (!material.isEmpty()) regra::poe(NotaMed3, "MATERIAL", material.toInt());
        NotaMed3->post();
        return true;
    } catch (...) {
        const std::exception_ptr causa = std::current_exception();
        // A refused row is cancelled so that the next code starts from a clean state. This also
        // drops the row that a failed charge offered again.
        if (examesEditando(NotaMed3) && NotaMed3->state() == db::State::Insert) NotaMed3->cancel();
        examesMostraCausa(causa);
        // The cause is shown first, and then the caller's own text, if it gave one.
        if (!erro.isEmpty()) ui::error(erro);
        return false;
    }
}

bool TExamesPrescricao::IncluiCodigo(const QString& codigo, const QString& erro) { return salva(codigo, QString(), QString(), erro, false); }

void TExamesPrescricao::BitBtn33Click()
{
    // A new row starts only from Browse, so a second click does not disturb the row being typed.
    if (!NotaMed3->active() || NotaMed3->state() != db::State::Browse) return;
    NotaMed3->append();
    m_ui->GridExames->setFocus();
}

void TExamesPrescricao::BitBtn103Click()
{
    // A justification typed and not yet written goes into the row first.
    if (m_ui->DBRichEdit1->isPending() && !m_ui->DBRichEdit1->commit()) db::abort();
    if (examesEditando(NotaMed3)) NotaMed3->post();
}

void TExamesPrescricao::ExcluirExameClick()
{
    ExigeDireito(m_janela, "EXCLUIR");
    if (examesEditando(NotaMed3)) NotaMed3->cancel();
    if (examesTemLinha(NotaMed3)) NotaMed3->remove();
}

void TExamesPrescricao::BtnApagaExameClick() { ExcluirExameClick(); }

void TExamesPrescricao::bbApagarTodosItensClick()
{
    // The first removal goes through the button's handler, which checks the right to delete; the
    // loop then takes the rest.
    ExcluirExameClick();
    // Each removal reads the rows again, so the loop returns to the first row and ends when none
    // is left. Each is also committed on its own: if the third is refused, the first two stay
    // deleted.
    while (examesTemLinha(NotaMed3)) {
        NotaMed3->first();
        NotaMed3->remove();
    }
}

void TExamesPrescricao::SpeedButton22Click()
{
    const QString pasta = regra::txAberto(DadosEmpresa()->Empresas, "CAMINHODICOM").trimmed();
    // The pictures of the prescription's patient, wherever another window left the shared attendance.
    const int codigo = pacienteDoAtendimento();
    if (pasta.isEmpty() || codigo <= 0) return;
    const QString paciente = QString::number(codigo);
    // The patient's code is joined straight to the folder, so the setting must end with its
    // separator: "D:\img\" and patient 123 give "D:\img\123".
    AbreDocumento(QDir::fromNativeSeparators(pasta + paciente));
}

void TExamesPrescricao::SpeedButton18Click()
{
    if (examesTemLinha(NotaMed3)) core::MostraOrientacaoProcedimento(regra::tx(NotaMed3, "CODIGOAMB").trimmed());
}

void TExamesPrescricao::IncluirExameClick()
{
    ExigeDireito(m_janela, "INCLUIR");
    posicionaConvenio();
    const std::optional<std::pair<int, QString>> escolha = escolheProcedimento ? escolheProcedimento() : std::nullopt;
    // Closing the search without a choice opens a blank row, so the code can be typed by hand.
    if (!escolha) {
        if (!NotaMed3->active()) NotaMed3->open();
        if (NotaMed3->state() == db::State::Browse) NotaMed3->append();
        return;
    }
    // A row still being typed is saved before the chosen one is inserted; if that save is refused,
    // the insert does not happen.
    if (examesEditando(NotaMed3)) NotaMed3->post();
    NotaMed3->insert();
    try {
        // The service is set before the code, because the validation of the code reads it to tell
        // apart services that share the same code.
        regra::poe(NotaMed3, "CODIGOSERV", escolha->first);
        regra::poe(NotaMed3, "CODIGOAMB", escolha->second);
        NotaMed3->post();
    } catch (...) {
        // A row that has a code stays open after a refusal, so it can be corrected; one left
        // without a code is dropped. The error goes on to the caller in both cases.
        if (NotaMed3->state() == db::State::Insert && regra::tx(NotaMed3, "CODIGOAMB").trimmed().isEmpty()) NotaMed3->cancel();
        throw;
    }
}

void TExamesPrescricao::GridExamesLookup(const QString& campo, bool elipse)
{
    if (!NotaMed3->active()) return;
    // The row being typed stays as it is while the lookup is over the grid.
    m_emLookup = true;
    // The mark is cleared on each way out, including a cancelled search and an exception. If it
    // stayed set, leaving the grid would no longer save the row.
    const auto fim = qScopeGuard([this] { m_emLookup = false; });
    const QString c = campo.toUpper();
    if (c == QLatin1String("CODIGOAMB")) {
        posicionaConvenio();
        // A search opened by typing puts the row into edit first, so a locked or foreign
        // prescription is refused before the search appears. From the cell's button the same rules
        // run after the choice.
        if (!elipse && NotaMed3->state() == db::State::Browse) NotaMed3->edit();
        const std::optional<std::pair<int, QString>> escolha = escolheProcedimento ? escolheProcedimento() : std::nullopt;
        if (!escolha) return;
        if (NotaMed3->state() == db::State::Browse) NotaMed3->edit();
        regra::poe(NotaMed3, "CODIGOSERV", escolha->first);
        regra::poe(NotaMed3, "CODIGOAMB", escolha->second);
    } else if (c == QLatin1String("MATERIAL")) {
        const std::optional<int> m = escolheMaterial ? escolheMaterial() : std::nullopt;
        if (!m) return;
        if (NotaMed3->state() == db::State::Browse) NotaMed3->edit();
        regra::poe(NotaMed3, "MATERIAL", *m);
    } else if (c == QLatin1String("MNM")) {
        const std::optional<QString> m = escolheMnemonico ? escolheMnemonico(regra::tx(NotaMed3, "CODIGOAMB").trimmed()) : std::nullopt;
        if (!m) return;
        if (NotaMed3->state() == db::State::Browse) NotaMed3->edit();
        // A mnemonic is cut to ten characters before it goes into the row.
        regra::poe(NotaMed3, "MNM", m->left(10));
    }
}

void TExamesPrescricao::GridExamesColEnter(const QString& campo)
{
    m_ui->GroupBox10->setVisible(campo.compare(QLatin1String("POSOLOGIA"), Qt::CaseInsensitive) == 0);
}

void TExamesPrescricao::GridExamesExit()
{
    if (!examesEditando(NotaMed3)) return;
    // Leaving the grid saves the row, unless it has no code; then it is dropped without a message.
    if (regra::tx(NotaMed3, "CODIGOAMB").trimmed().isEmpty()) NotaMed3->cancel();
    else NotaMed3->post();
}

void TExamesPrescricao::GridExamesTitleClick(const QString& campo)
{
    // Sorting closes and opens the rows, which would lose one being typed, so the click is ignored
    // meanwhile.
    if (examesEditando(NotaMed3)) return;
    const QString c = campo.toUpper();
    // The order comes from the program's own column names, never from typing.
    QString ordem;
    if (c == QLatin1String("A_NOME")) ordem = QStringLiteral("ORDER BY SERVICOS.A_NOME");
    else if (c == QLatin1String("NOME")) ordem = QStringLiteral("ORDER BY M.NOME");
    else {
        static const QStringList proprias = QString::fromLatin1(kExamesColunas).split(QLatin1Char(',')) +
                                            QStringList{QStringLiteral("SEQUENCIA"), QStringLiteral("DATACOLETA"), QStringLiteral("USERCOLETA")};
        // Only the known columns of NOTAMED3 and the two joined names can be sorted by; a click on
        // another title does nothing.
        if (!proprias.contains(c)) return;
        ordem = QStringLiteral("ORDER BY NotaMed3.") + c;
    }
    // One direction serves the whole grid and turns at each accepted click. A first click on the
    // name sorts ascending, and a following click on another column sorts that one descending.
    m_ordem = m_ordem == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    NotaMed3->close();
    NotaMed3->setSqlLine(kExamesOrdem, ordem);
    NotaMed3->setSqlLine(kExamesSentido, m_ordem);
    NotaMed3->open();
}

void TExamesPrescricao::BitBtn49Click(QPushButton* botao)
{
    if (!examesTemLinha(NotaMed3) && !examesEditando(NotaMed3)) return;
    // Starting the edit here runs the rules of recusaEdicao, so a posology button cannot change a
    // locked prescription. A row already being typed simply takes the text.
    if (NotaMed3->state() == db::State::Browse) NotaMed3->edit();
    regra::poe(NotaMed3, "POSOLOGIA", botao->text());
}

// ------------------------------------------------------------------ kits, packages and quick buttons

void TExamesPrescricao::PacoteExameClick()
{
    const int cps = atendimento();
    if (cps <= 0) return;
    posicionaConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    // The kit is chosen after the insurer is positioned, since the insurer's number and fee table
    // decide which codes the kit gives.
    const std::optional<std::pair<int, int>> escolha = escolheKit ? escolheKit() : std::nullopt;
    if (!escolha) return;
    const int kit = escolha->first;
    const int vezes = escolha->second > 0 ? escolha->second : 1;
    const int convenio = regra::inteiro(cv, "CONVENIO");
    const QString nomeConvenio = regra::tx(cv, "A_NOME").trimmed();
    const int tabhon = regra::inteiro(cv, "TABHON");
    // The kit's rows are stored by one commit; a refused row is left out.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    db::Query cinco(SGBD()->Fatura, SGBD()->TransFatura);
    cinco.setSql(QStringLiteral("SELECT A_CODAMB FROM PACOTE5 WHERE PACOTE = :K ORDER BY INDICE"));
    cinco.setParam(QStringLiteral("K"), kit);
    QStringList referencias;
    // The codes are read into a list and the query is closed before any is added, because each
    // addition saves, commits and reads again on the same transaction. The lists below do the
    // same.
    for (cinco.open(); !cinco.eof(); cinco.next()) referencias << cinco.field(0)->asString().trimmed();
    cinco.close();
    // These references are kept in one edition and translated to the insurer's. A reference is
    // found by its CBHPM04 code, and a fee table with PADRAO 2 takes the code in the AMB92 column.
    // They are added once, whatever the quantity of kits.
    for (const QString& ref : referencias) {
        const QVariantMap rel = examesLinha(QStringLiteral("SELECT FIRST 1 AMB90, AMB92, AMB96, AMB99, CBHPM03, CBHPM04, SUS FROM TABHONREL WHERE CBHPM04 = :R"),
                                            {{QStringLiteral("R"), ref}});
        if (rel.isEmpty()) {
            ui::warning(QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.\rFavor comunicar ao CPD. Pacote:") + QString::number(kit));
            continue;
        }
        const QVariantMap tab = examesLinha(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :N"), {{QStringLiteral("N"), tabhon}});
        if (tab.isEmpty()) {
            ui::warning(QStringLiteral("Não encontrei tabela de Honorários para o convênio\r") + nomeConvenio + QStringLiteral("\r") +
                        QStringLiteral("Favor comunicar ao Faturamento. Tabela:") + QString::number(tabhon));
            continue;
        }
        const QString coluna = examesColunaEdicao(examesTx(tab, "PADRAO"));
        // A table edition without a column, or a reference without a code in that edition, is
        // passed over without a message.
        if (coluna.isEmpty()) continue;
        const QString codigo = rel.value(coluna).toString().trimmed();
        if (!codigo.isEmpty()) IncluiCodigo(codigo, examesNaoIncluido(codigo));
    }
    for (int vez = 0; vez < vezes; ++vez) {
        db::Query tres(SGBD()->Fatura, SGBD()->TransFatura);
        // PACOTE3 holds the kit's codes for one insurer. A refused code is reported, and the next
        // is still tried.
        tres.setSql(QStringLiteral("SELECT CODIGOAMB FROM PACOTE3 WHERE PACOTE = :K AND CONVENIO = :C ORDER BY INDICE"));
        tres.setParam(QStringLiteral("K"), kit);
        tres.setParam(QStringLiteral("C"), convenio);
        QStringList codigos;
        for (tres.open(); !tres.eof(); tres.next()) codigos << tres.field(0)->asString().trimmed();
        tres.close();
        for (const QString& codigo : codigos) IncluiCodigo(codigo, examesNaoIncluido(codigo));
    }
    // The codes of PACOTE4 do not depend on the insurer. Here the first refusal ends the list and
    // the rounds still to come, and no message beyond its cause is shown.
    bool segue = true;
    for (int vez = 0; segue && vez < vezes; ++vez) {
        db::Query quatro(SGBD()->Fatura, SGBD()->TransFatura);
        quatro.setSql(QStringLiteral("SELECT CODIGOAMB FROM PACOTE4 WHERE PACOTE = :K ORDER BY INDICE"));
        quatro.setParam(QStringLiteral("K"), kit);
        QStringList codigos;
        for (quatro.open(); !quatro.eof(); quatro.next()) codigos << quatro.field(0)->asString().trimmed();
        quatro.close();
        for (const QString& codigo : codigos)
            if (!(segue = IncluiCodigo(codigo, QString()))) break;
    }
    unidade.store();
}

void TExamesPrescricao::BitBtn43Click(int kit)
{
    if (atendimento() <= 0) return;
    const QVariantMap pacote = examesLinha(QStringLiteral("SELECT PACOTE FROM PACOTE1 WHERE PACOTE = :K"), {{QStringLiteral("K"), kit}});
    if (pacote.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Pacote não Encontrado!"));
    posicionaConvenio();
    // The insurer is read from the attendance that posicionaConvenio has just set.
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    const int vezes = quantidadeKit ? quantidadeKit() : 1;
    // Only kits 1 and 2 bring a ready justification; with the others it stays unset.
    const QString justificativa = kit == 1   ? QStringLiteral("Exames admissionais na UTI.")
                                  : kit == 2 ? QStringLiteral("Avaliação Laboratórial de Rotina na UTI.")
                                             : QString();
    db::TransactionUnit unidade(SGBD()->TransFatura);
    for (int vez = 0; vez < vezes; ++vez) {
        db::Query tres(SGBD()->Fatura, SGBD()->TransFatura);
        tres.setSql(QStringLiteral("SELECT CODIGOAMB, MATERIAL FROM PACOTE3 WHERE PACOTE = :K AND CONVENIO = :C ORDER BY INDICE"));
        tres.setParam(QStringLiteral("K"), kit);
        tres.setParam(QStringLiteral("C"), convenio);
        QList<std::pair<QString, QString>> itens;
        for (tres.open(); !tres.eof(); tres.next()) itens.append({tres.field(0)->asString().trimmed(), tres.field(1)->asString().trimmed()});
        tres.close();
        // Unlike the chosen kit, the kit buttons also carry the material recorded with each code.
        // A refused row does not stop the list.
        for (const auto& [codigo, material] : itens) salva(codigo, justificativa, material, examesNaoIncluido(codigo), false);
    }
    // As in PacoteExameClick, the first refusal ends this list and its remaining rounds.
    bool segue = true;
    for (int vez = 0; segue && vez < vezes; ++vez) {
        db::Query quatro(SGBD()->Fatura, SGBD()->TransFatura);
        quatro.setSql(QStringLiteral("SELECT CODIGOAMB FROM PACOTE4 WHERE PACOTE = :K ORDER BY INDICE"));
        quatro.setParam(QStringLiteral("K"), kit);
        QStringList codigos;
        for (quatro.open(); !quatro.eof(); quatro.next()) codigos << quatro.field(0)->asString().trimmed();
        quatro.close();
        for (const QString& codigo : codigos)
            if (!(segue = salva(codigo, justificativa, QString(), QString(), false))) break;
    }
    unidade.store();
}

void TExamesPrescricao::SpeedButton17Click()
{
    if (atendimento() <= 0) return;
    const std::optional<QStringList> codigos = escolhePacotes ? escolhePacotes() : std::nullopt;
    if (!codigos) return;
    db::TransactionUnit unidade(SGBD()->TransFatura);
    for (const QString& c : *codigos) {
        // A code of ten characters has a two-character group in front, which is dropped:
        // "0040301010" becomes "40301010". Other lengths are used as they are.
        const QString codigo = c.trimmed().size() == 10 ? c.trimmed().mid(2) : c.trimmed();
        // Stops at the first code refused; the ones already added stay.
        if (!IncluiCodigo(codigo, QString())) break;
    }
    unidade.store();
}

void TExamesPrescricao::BitBtn41Click(int tag)
{
    if (atendimento() <= 0) return;
    posicionaConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    // The insurer decides the code in a fixed order: first the name's prefix, then FROMCONVENIO
    // 10, then whether it has a CBHPM table. The first match wins, so the later settings are not
    // looked at.
    const bool torax = tag == 40805018;
    const QString nome = regra::tx(cv, "A_NOME").trimmed();
    if (nome.startsWith(QLatin1String("PLANSERV"))) {
        IncluiCodigo(torax ? QStringLiteral("32050178") : QStringLiteral("20010010"), QString());
        return;
    }
    if (regra::inteiro(cv, "FROMCONVENIO") == 10) {
        // With FROMCONVENIO 10 a parameter chooses between two chest codes; the ECG has a single
        // one.
        const bool perfil = LeParametro(QStringLiteral("ExameToraxPAPerfilSUS")).trimmed() == QLatin1String("S");
        const QString codigo = torax ? (perfil ? QStringLiteral("04030153") : QStringLiteral("04030170")) : QStringLiteral("11020036");
        IncluiCodigo(codigo, torax ? QStringLiteral("Codigo 02.04.03.017-0 (Torax P.A) não incluido\rFavor Verificar")
                                   : QStringLiteral("Codigo 02.11.02.003-6 (ECG) não incluido\rFavor Verificar"));
        return;
    }
    const int cbhpm = regra::tx(cv, "TABCBHPM").trimmed().toInt();
    QString codigo;
    // An empty TABCBHPM becomes 0 and means no such table. With "5" the chest exam is requested as
    // 40805018, and with an empty one as 32050038.
    if (cbhpm > 0) codigo = torax ? QStringLiteral("40805018") : QStringLiteral("40101010");
    else codigo = torax ? QStringLiteral("32050038") : QStringLiteral("20010010");
    IncluiCodigo(codigo, examesNaoIncluido(codigo));
}

// ------------------------------------------------------------------ charges into the inpatient account

void TExamesPrescricao::LancaExamesContaInter()
{
    if (nota() > 0) contaprescricao::LancaExamesContaInter(nota());
}

void TExamesPrescricao::LancaVisitaHospitalar()
{
    if (nota() <= 0) return;
    contaprescricao::LancaVisitaHospitalar(nota());
    // The lock flag shows on the header.
    if (m_janela->NotaMed->state() == db::State::Browse) m_janela->NotaMed->refresh();
}

// ------------------------------------------------------------------ prints

TFicha_ExamesInt1& TExamesPrescricao::Ficha()
{
    // The print object is made at the first use and kept for the next, so its settings must be
    // given again before each print. Guia and SUS work the same way.
    if (!m_ficha) m_ficha = std::make_unique<TFicha_ExamesInt1>();
    return *m_ficha;
}

TGuiaAutoriza4& TExamesPrescricao::Guia()
{
    if (!m_guia) m_guia = std::make_unique<TGuiaAutoriza4>();
    return *m_guia;
}

TRel_SUS1& TExamesPrescricao::SUS()
{
    if (!m_sus) m_sus = std::make_unique<TRel_SUS1>();
    return *m_sus;
}

// Builds the expression by which the printed request groups its exams; COPY counts from 1. With a
// CBHPM table, type E and code 40301010 fall in group "E4030"; without one, E and 20010010 fall in
// "E20".
QString TExamesPrescricao::ExpressaoGrupo(int fromConvenio, const QString& tabCbhpm)
{
    if (fromConvenio == 10) return QStringLiteral("Exames2.A_TIPO");
    // A CBHPM table of 0 is no table.
    if (tabCbhpm.trimmed().toInt() > 0) return QStringLiteral("Exames2.A_TIPO + COPY(Exames2.CODIGOAMB,1,4)");
    return QStringLiteral("Exames2.A_TIPO + COPY(Exames2.CODIGOAMB,1,2)");
}

int TExamesPrescricao::CopiasSolicitacao(const QString& parametro)
{
    bool ok = false;
    const int n = parametro.trimmed().toInt(&ok);
    // "3" gives 3 copies; an empty text, one that is not a number, 0 or a negative gives 2.
    return ok && n >= 1 ? n : 2;
}

void TExamesPrescricao::BitBtn5Click()
{
    const int numero = nota();
    if (numero <= 0 || !NotaMed3->active()) return;
    // The row being typed is saved first, so that it is counted below and appears in the print.
    if (examesEditando(NotaMed3)) NotaMed3->post();
    if (NotaMed3->recordCount() == 0) return;
    // Locking is offered, not required: with "no" the exams are still printed. With "yes" the lock
    // is written and committed before the print, and the rules that read the stored lock then
    // refuse changes.
    if (ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("A prescrição somente poderá ser aprazada após travamento.\rDeseja travar a Prescrição agora?"),
                        ui::Buttons::YesNo) == ui::Answer::Yes) {
        db::Query trava(SGBD()->Fatura, SGBD()->TransFatura);
        trava.setSql(QStringLiteral("UPDATE NOTAMED SET IMPRESSO = 'S', DATAHORATRAVA = :AGORA WHERE A_NOTAMED = :N"));
        trava.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
        trava.setParam(QStringLiteral("N"), numero);
        trava.execSQL();
        SGBD()->TransFatura->commitRetaining();
    }
    posicionaConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    Ficha();
    // The print object is kept between uses, so prescription, grouping, copies and signature are
    // all set again here.
    m_ficha->Nota = numero;
    m_ficha->Grupo = ExpressaoGrupo(regra::inteiro(cv, "FROMCONVENIO"), regra::tx(cv, "TABCBHPM"));
    m_ficha->Copias = CopiasSolicitacao(LeParametro(QStringLiteral("NumCopiaSolExames")));
    const int medico = regra::inteiro(m_janela->NotaMed, "A_MEDICOS");
    QImage assinatura = receita::assinatura(medico, QStringLiteral("RUBRICA"));
    // The full signature serves when the physician has no initials stored. With neither,
    // AssinaturaAtiva is false.
    if (assinatura.isNull()) assinatura = receita::assinatura(medico, QStringLiteral("ASSINATURA"));
    m_ficha->Assinatura = assinatura;
    m_ficha->AssinaturaAtiva = !assinatura.isNull();
    m_ui->BitBtn5->setEnabled(false);
    // The button is off while the print runs and comes back on each way out, including the early
    // returns and an exception.
    const auto volta = qScopeGuard([this] { m_ui->BitBtn5->setEnabled(true); });
    if (m_ui->CheckBox2->isChecked()) m_ficha->Print();
    else m_ficha->Preview();
    // What follows is only for installations with electronic signature; without the client's
    // identifier the work ends with the print.
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    const QString cps = QString::number(atendimento());
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    // The folder for the signed copy is made ahead, one for each attendance.
    if (!assinado.isEmpty()) QDir(assinado).mkpath(QStringLiteral("prontuario_") + cps);
    const QString base = PastaProntuario();
    if (base.isEmpty()) return;
    const QString nome = QStringLiteral("prontuario_") + cps + QStringLiteral("/notamed3_") + QString::number(numero);
    QString erro;
    // The signing page works on this file: a file not written is no success.
    if (!m_ficha->exportaPdf(QDir(base).filePath(nome + QStringLiteral(".pdf")), &erro)) {
        ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF dos exames:\r") + erro);
        return;
    }
    QUrl endereco(LeParametro(QStringLiteral("safeid_enderecoassinador")).trimmed() + QStringLiteral("/qrcode.php"));
    // The file is named relative to the record folder and without its extension: prescription 34
    // of attendance 12 is sent as "\prontuario_12\notamed3_34", the file written above as
    // "prontuario_12/notamed3_34.pdf". The two forms must change together.
    QUrlQuery consulta(QStringLiteral("tipofolha=retrato&nomearquivo=") + QStringLiteral("\\prontuario_") + cps + QStringLiteral("\\notamed3_") +
                       QString::number(numero) + Dados()->urlAssinaturaEletronica);
    endereco.setQuery(consulta);
    if (!AbreEndereco(endereco)) ui::warning(QStringLiteral("Não foi possível abrir a página de assinatura."));
}

void TExamesPrescricao::GuiaAutorizacaoClick()
{
    if (atendimento() <= 0) return;
    // The form receives no attendance here, so the shared one is set on this prescription's before
    // the preview.
    Dados()->FixaCPS(QString::number(atendimento()));
    Guia().Preview();
}

void TExamesPrescricao::SolicitacaoSUSClick()
{
    if (nota() <= 0) return;
    SUS();
    m_sus->Nota = nota();
    m_sus->w_Nome = regra::tx(m_janela->NotaMed, "A_NOME").trimmed();
    m_sus->Preview();
}

// ------------------------------------------------------------------ results

QString TExamesPrescricao::Dependencia(const QString& codigoPla)
{
    // A code outside these gives empty text, so the column stays blank.
    const QString t = codigoPla.trimmed();
    if (t == QLatin1String("1")) return QStringLiteral("Eletivo");
    if (t == QLatin1String("2")) return QStringLiteral("Emergência");
    if (t == QLatin1String("3") || t == QLatin1String("7")) return QStringLiteral("Internamento");
    return QString();
}

QString TExamesPrescricao::NomeStatus(const QString& tipo, bool temLaudo, bool assinado, const QString& statusLab)
{
    // A report counts as concluded once it is signed, an imaging one too:
    // an unsigned imaging report is still being written.
    Q_UNUSED(tipo);
    Q_UNUSED(temLaudo);
    // The signature comes before the laboratory's status: a signed exam with status "3" is shown
    // as concluded. An unsigned one without a status still waits for its report, and a status not
    // listed here gives empty text.
    if (assinado) return QStringLiteral("Concluido");
    if (statusLab.isEmpty()) return QStringLiteral("Para Laudar");
    if (statusLab == QLatin1String("1")) return QStringLiteral("Pendente");
    if (statusLab == QLatin1String("3")) return QStringLiteral("Repete nova amostra");
    if (statusLab == QLatin1String("4")) return QStringLiteral("Em andamento");
    return QString();
}

QString TExamesPrescricao::EnderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QString& hora)
{
    QUrl endereco(base.trimmed() + QStringLiteral("/laudos/laudo.asp"));
    // The values go in as separate items, so characters with a meaning in an address are encoded.
    // Attendance 12 with type L begins "indice=12&TIPO=L&LOG=N"; the hour is added only when the
    // caller has one.
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(atendimento));
    consulta.addQueryItem(QStringLiteral("TIPO"), tipo);
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    consulta.addQueryItem(QStringLiteral("DATA"), data.toString(QStringLiteral("dd/MM/yyyy")));
    if (!hora.isEmpty()) consulta.addQueryItem(QStringLiteral("XHORA"), hora);
    endereco.setQuery(consulta);
    return endereco.toString();
}

void TExamesPrescricao::PageControl3Change(int indice)
{
    // Pages 1 and 3 need the list of reports, which is read again at each entry with the current
    // search text. On the other pages it is closed, so it runs no queries out of sight.
    if (indice == 1 || indice == 3) {
        wPesqExameChange();
    } else {
        LAUDOSLAB->close();
    }
    if (indice == 2) MontaTabulados();
}

void TExamesPrescricao::wPesqExameChange()
{
    LAUDOSLAB->close();
    const QString texto = m_ui->wPesqExame->text().trimmed();
    QString linha = QString::fromLatin1(kExamesLaudosWhere);
    // The typed text is a parameter: a quote or a percent sign is searched as typed.
    if (!texto.isEmpty()) {
        QString e = texto;
        // The backslash is doubled first; done later, it would also double the ones put before %
        // and _. Typing "50%" searches for "%50\%%", which finds names containing "50%".
        e.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        linha += QStringLiteral(" AND (S.A_NOME LIKE :BUSCA ESCAPE '\\' )");
        // The filter line is replaced before the value is given, because BUSCA exists only in this
        // form of the select.
        LAUDOSLAB->setSqlLine(8, linha);
        LAUDOSLAB->setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + e + QLatin1Char('%'));
    } else {
        // Puts the plain filter back, since the line may still hold the search of an earlier text.
        LAUDOSLAB->setSqlLine(8, linha);
    }
    int paciente = pacienteDoAtendimento();
    // When the prescription gives no patient, the patient open in the shared data is used.
    if (paciente <= 0) paciente = regra::inteiro(DadosPacientes()->Paciente, "CODIGOPAC");
    LAUDOSLAB->setParam(QStringLiteral("CODIGOPAC"), paciente);
    LAUDOSLAB->open();
}

void TExamesPrescricao::SpeedButton19Click()
{
    const QString parametro = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    // The parameter is read again at the click, so a new address counts without opening the window
    // again; when it comes back empty, the last known address stays in use.
    if (!parametro.isEmpty()) enderecoweblaudos = parametro;
    if (enderecoweblaudos.isEmpty()) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    if (!examesTemLinha(LAUDOSLAB)) return;
    const QString tipo = regra::tx(LAUDOSLAB, "A_TIPO").trimmed();
    const bool imagem = tipo == QLatin1String("U") || tipo == QLatin1String("Q") || tipo == QLatin1String("R");
    // Only the imaging types U, Q and R must be signed before they open. The test uses the status
    // shown in the list, so its text must stay the same as the one in NomeStatus.
    if (imagem && regra::tx(LAUDOSLAB, "NomeStatus") != QLatin1String("Concluido")) {
        ui::warning(QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
        return;
    }
    // Imaging reports are asked for by their own type; the others go as "L".
    const QString endereco = EnderecoLaudo(enderecoweblaudos, regra::inteiro(LAUDOSLAB, "CODIGOCPS2"), imagem ? tipo : QStringLiteral("L"),
                                           regra::data(LAUDOSLAB, "DATA").date(), regra::data(LAUDOSLAB, "HORA").toString(QStringLiteral("hh:mm")));
    if (!AbreEndereco(QUrl(endereco))) ui::warning(QStringLiteral("Não foi possível abrir o laudo:\r") + endereco);
}

void TExamesPrescricao::SpeedButton20Click()
{
    const QString parametro = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    if (!parametro.isEmpty()) enderecoweblaudos = parametro;
    if (enderecoweblaudos.isEmpty()) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    if (!examesTemLinha(MapaCultura)) return;
    const QString endereco = EnderecoLaudo(enderecoweblaudos, regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), QStringLiteral("L"),
                                           regra::data(MapaCultura, "DATA").date(), QString());
    if (!AbreEndereco(QUrl(endereco))) ui::warning(QStringLiteral("Não foi possível abrir o laudo:\r") + endereco);
}

void TExamesPrescricao::MontaTabulados()
{
    const int cps = atendimento();
    QTableWidget* g = m_ui->StringGrid2;
    // The table is built from nothing at each call; without an attendance only the two headings
    // remain.
    g->clear();
    g->setRowCount(1);
    g->setColumnCount(3);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Exame")));
    g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Variavel")));
    if (cps <= 0) return;
    ExamesTab->close();
    ExamesTab->setParam(QStringLiteral("CODIGOCPS"), cps);
    ExamesTab->open();
    // Dates across, one row per exam and variable, the value in its date's column.
    QList<QDate> datas;
    // A row is an exam with one of its variables, so the same variable under two exams gets two
    // rows.
    QList<std::pair<QString, QString>> linhas;
    struct Valor {
        QString exame, variavel, valor;
        QDate data;
    };
    QList<Valor> valores;
    for (; !ExamesTab->eof(); ExamesTab->next()) {
        Valor v{regra::tx(ExamesTab, "A_NOME").trimmed(), regra::tx(ExamesTab, "DESCRICAO").trimmed(), regra::tx(ExamesTab, "VALOR").trimmed(),
                regra::data(ExamesTab, "DATA").date()};
        // Dates and row keys are noted once each, in the order met, while all values are kept. The
        // table can then be sized before it is filled.
        if (!datas.contains(v.data)) datas << v.data;
        const std::pair<QString, QString> chave{v.exame, v.variavel};
        if (!linhas.contains(chave)) linhas << chave;
        valores << v;
    }
    ExamesTab->close();
    std::sort(datas.begin(), datas.end());
    // The sort must be stable: it brings the rows of one exam together by name and keeps its
    // variables in the order the query gave them.
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Columns 0 and 1 hold the exam and the variable, and the dates begin at column 3. Two dates
    // and four variables make a table of 5 columns and 5 rows, counting the heading row.
    g->setColumnCount(3 + static_cast<int>(datas.size()));
    for (int k = 0; k < datas.size(); ++k) g->setItem(0, k + 3, new QTableWidgetItem(datas.at(k).toString(QStringLiteral("dd/MM/yyyy"))));
    g->setRowCount(1 + static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        // The exam's name on its first row only.
        if (i == 0 || linhas.at(i - 1).first != linhas.at(i).first) g->setItem(i + 1, 0, new QTableWidgetItem(linhas.at(i).first));
        g->setItem(i + 1, 1, new QTableWidgetItem(linhas.at(i).second));
    }
    for (const Valor& v : valores) {
        // Both searches find their place, because the reading loop recorded the date and key of
        // each value it kept.
        const int linha = static_cast<int>(linhas.indexOf(std::pair<QString, QString>{v.exame, v.variavel}));
        const int coluna = static_cast<int>(datas.indexOf(v.data));
        QTableWidgetItem* atual = g->item(linha + 1, coluna + 3);
        // Two values of one variable on one day: both, in the order read.
        const QString texto = atual ? atual->text() + QStringLiteral(" / ") + v.valor : v.valor;
        // setItem deletes the item it replaces, so the old text is read before this. A first value
        // 12 followed by 14 on the same day gives "12 / 14".
        g->setItem(linha + 1, coluna + 3, new QTableWidgetItem(texto));
    }
    g->resizeColumnsToContents();
}
