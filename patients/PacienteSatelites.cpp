// The patient's own lists on the page "Serviços": history of procedures,
// admissions and record movements, the professionals' notes, insurer
// authorisations, the family unit (members, risk factors, housing,
// government programmes) and allergies. Each list follows the patient shown
// and is open only while its page is.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/Datas.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/Consulta_Substancia.h"
#include "clinical_documents/BancoImagens.h"
#include "patients/Cad_Pacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Pacientes.h"

namespace {

// The risk factors of the family-health programme, one letter each.
const struct {
    // Name of the column in PACIENTE and also the end of the tick box's object name, as in
    // "CheckFR1". The list goes from FR16 to FR18, so position and number differ at the end; code
    // must use the name and not the index.
    const char* campo;
    const char* texto;
} kSatRiscos[] = {
    {"FR1", "Alcolismo(1)"},
    {"FR2", "Deficiência Física(2)"},
    {"FR3", "Hipertensão Arterial(3)"},
    {"FR4", "Acidente Vascular Encefalico(4)"},
    {"FR5", "Doença Coronáriana(5)"},
    {"FR6", "Violência Domestica(6)"},
    {"FR7", "Doença Respiratória / Asma Brônquica(7)"},
    {"FR8", "Chagas(8)"},
    {"FR9", "Diabetes(9)"},
    {"FR10", "Eplepsia(10)"},
    {"FR11", "Noeplasia(11)"},
    {"FR12", "Fumante(12)"},
    {"FR13", "Hanseníase(13)"},
    {"FR14", "Tuberculose(14)"},
    {"FR15", "Toxicomanias(15)"},
    {"FR16", "Desnutrição(16)"},
    {"FR18", "Doenca Renal"},
    {"FR19", "Deficiência Visual"},
    {"FR20", "Deficiência Auditiva"},
    {"FR21", "Doênca Mental"},
    {"FR22", "Infarto"},
};

// The housing columns and their captions; NUMCOMODOS counts rooms, the rest are "S"/"N".
const struct {
    // Name of the column in SMORADIA. The table drives both the generated INSERT and UPDATE of
    // criaSatelites and the combos of ligaSatelites, so an entry added here needs a column of that
    // name in the database.
    const char* campo;
    const char* texto;
} kSatMoradia[] = {
    {"TIJOLO", "Tipo / adobe"},
    {"TREVESTIDA", "Taipa Revestida"},
    {"TNAOREVESTIDA", "Taipa Não Rev."},
    {"MADEIRA", "Madeira"},
    {"MATAPROVEITADO", "Material Aprov"},
    {"OUTROESP", "Outro - Especificar"},
    {"ENERGIAELETRICA", "Energia Elétrica"},
    {"NUMCOMODOS", "Nº Cômodos"},
    {"COLETADO", "Coletado"},
    {"QUEIMADO", "Queimado/Ent."},
    {"CEUABERTO", "Céu Aberto"},
    {"FILTRACAO", "Filtração"},
    {"FERVURA", "Fervura"},
    {"CLORACAO", "Cloração"},
    {"SEMTRATAMENTO", "Sem Tratamento"},
    {"REDEPUBLICA", "Rede Pública"},
    {"POCONASC", "Poço Nascente"},
    {"OUTROAGUA", "Outro"},
    {"FOSSA", "Fossa"},
    {"CEUABERTOFEZES", "Céu Aberto"},
    {"SISTESGOTO", "Sistema de Esgoto (rede geral)"},
};

// Procedure codes authorised without any check of the service.
const char* const kSatAutorizaSemTeste[] = {"17120012", "17120020", "17120039"};

// Turns the stored reason number into its text: "3" gives "Transferência". Blank, non-numeric and
// out-of-range values such as "0" or "8" give an empty text, and the range check also protects the
// array index m - 1.
QString satMotivoAlta(const QString& motivo)
{
    static const char* const kMotivos[] = {"Alta", "Óbito", "Transferência", "Evasão", "Suspensas", "A pedido", "Internação"};
    bool ok = false;
    const int m = motivo.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 7 ? QString::fromUtf8(kMotivos[m - 1]) : QString();
}

// After a post or a delete the list is committed and read again on the same row.
void satReleLista(db::DataSet& ds)
{
    // The commit comes first so that the change is permanent before the list is closed. The
    // bookmark has to be taken while the list is still open; the new read then brings in what the
    // database filled in and the joined names.
    SGBD()->TransFatura->commitRetaining();
    const db::Bookmark b = ds.bookmark();
    ds.close();
    ds.open();
    ds.gotoBookmark(b);
}

// The new list is still closed and has no parameters. `dono` becomes its QObject parent and
// deletes it.
db::DataSet* satNovaLista(QObject* dono, const QStringList& sql)
{
    auto* ds = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, dono);
    ds->setSql(sql);
    return ds;
}

// Code of the patient shown, or an invalid value when there is none. The afterInsert handlers use
// it to tie a new authorisation, allergy or programme to the patient.
QVariant satCodigoPaciente()
{
    db::DataSet* p = DadosPacientes()->Paciente;
    return p->active() && !p->isEmpty() ? p->fieldByName(QStringLiteral("CODIGOPAC"))->value() : QVariant();
}

// A row of labelled edits bound to a list, put in a page's layout at `pos`.
QFrame* satCampos(QBoxLayout* layout, int pos, const QString& nome, db::DataSource* fonte,
                  std::initializer_list<std::pair<const char*, const char*>> campos)
{
    // Builds only the labels and edits, all on one data source. Each edit still lacks its column:
    // the caller finds it by object name after this call and sets the data field.
    auto* painel = new QFrame;
    painel->setObjectName(nome);
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(4, 2, 4, 2);
    for (const auto& [controle, texto] : campos) {
        auto* rotulo = new QLabel(QString::fromUtf8(texto));
        auto* ed = new ui::DBEdit;
        ed->setObjectName(QLatin1String(controle));
        rotulo->setBuddy(ed);
        linha->addWidget(rotulo);
        linha->addWidget(ed, 1);
        ed->setDataSource(fonte);
    }
    // Inserting the panel gives it the page as parent, and that is what lets the form's findChild
    // reach the new edits afterwards.
    layout->insertWidget(pos, painel);
    return painel;
}

QPushButton* satBotao(QWidget* painel, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    // The button goes in before the last item of the layout: with three items the index is 2, just
    // ahead of the third. Later calls land after earlier ones, so buttons appear in the order they
    // are created.
    if (auto* l = qobject_cast<QBoxLayout*>(painel->layout())) l->insertWidget(l->count() - 1, b);
    return b;
}

}  // namespace

// Creates the lists with their SQL, field rules and handlers, all owned by the form and all still
// closed; abreSatelites opens them. It must run before ligaSatelites, which attaches data sources
// to these objects.
void TCad_Pacientes::criaSatelites()
{
    // The authorisations' documents come from scans only.
    BancoImagens1->BotaoCamera->hide();

    // History of procedures; an exam may be marked released with its delivery date.
    Procedimentos = satNovaLista(
        this, {QStringLiteral("SELECT Convenio.A_NOME NOMECONVENIO,Cps1.plano as tipo, Cps1.A_DATAFAT,  Cps1.CODIGOCPS, Cps1.A_CID, "
                              "Servicos.A_CODAMB, Servicos.A_NOME PROCEDIMENTO, Cps2.HORA, Cps2.DHE, Cps2.VALOR,  Medicos.A_NOME NOMEMEDICO, "
                              "Tipo.DESCRICAO, Especialidade.NOME AS NOMEESPECIALIDADE, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.MOTIVO , "
                              "CPS1.FATURA, CPS2.LIBERADO_EXAME, CPS2.INDICE, CPS2.DATAENTREGA"),
               QStringLiteral("FROM CPS2"),
               QStringLiteral("INNER JOIN (SELECT CODIGOCPS, CONVENIO, ESPECIALIDADE, PLANO, CODIGOPLA, A_DATAFAT, A_CID, DATASAIDA, HORASAIDA, "
                              "MOTIVO, FATURA FROM CPS1 WHERE CODIGOPAC=:CODIGOPAC) CPS1 ON (Cps1.CODIGOCPS=Cps2.CODIGOCPS2)"),
               QStringLiteral("INNER JOIN SERVICOS Servicos ON (Servicos.CODIGOSERV=Cps2.CODIGOSERV)"),
               QStringLiteral("INNER JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS=Cps2.A_MEDICOS)"),
               QStringLiteral("INNER JOIN CONVENIO Convenio ON (Convenio.CONVENIO=Cps1.CONVENIO)"),
               QStringLiteral("INNER JOIN TIPO Tipo ON (Tipo.TIPO=CPS1.CODIGOPLA )"),
               QStringLiteral("INNER JOIN ESPECIALIDADE Especialidade ON  ( Especialidade.CODESP = Cps1.ESPECIALIDADE)"),
               QStringLiteral("ORDER BY CPS1.A_DATAFAT"), QStringLiteral("DESC")});
    // Only the release mark and the delivery date are ever written back, located by the row's
    // INDICE. The other columns of the history come from joins and are for display.
    Procedimentos->setModifySql(QStringLiteral("UPDATE cps2 SET LIBERADO_EXAME = :LIBERADO_EXAME, DATAENTREGA = :DATAENTREGA WHERE INDICE = :INDICE"));
    // The procedure's hour, under its title, whole in its column.
    Procedimentos->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");

    Internamentos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Only attendances whose CODIGOPLA is 3 or 7 are listed, newest first. It is a plain query
    // without write statements, so the grid can only show it.
    Internamentos->setSql(QStringList{
        QStringLiteral("SELECT Convenio.A_NOME NOMECONVENIO, Cps1.A_DATAFAT,  CPS1.A_HORA, Cps1.CODIGOCPS, Cps1.A_CID, CPS1.PRINCIPAL, "
                       "Medicos.A_NOME NOMEMEDICO, Especialidade.NOME AS NOMEESPECIALIDADE, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.MOTIVO, CPS1.LIQUIDO"),
        QStringLiteral("FROM CPS1"), QStringLiteral("INNER JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS=Cps1.MEDRESP)"),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (Convenio.CONVENIO=Cps1.CONVENIO)"),
        QStringLiteral("INNER JOIN ESPECIALIDADE Especialidade ON  ( Especialidade.CODESP = Cps1.ESPECIALIDADE)"),
        QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC AND (CPS1.CODIGOPLA in (3,7))"), QStringLiteral("ORDER BY CPS1.A_DATAFAT"),
        QStringLiteral("DESC")});
    Internamentos->addCalculatedField(QStringLiteral("DESCMOTIVO"), db::FieldType::String, 20)->displayLabel = QStringLiteral("Motivo da Alta");
    // Runs for each row read and translates MOTIVO with satMotivoAlta; a reason without a known
    // text leaves the column blank.
    Internamentos->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("DESCMOTIVO"))->setValue(satMotivoAlta(q.fieldByName(QStringLiteral("MOTIVO"))->asString()));
    };

    Posse = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The parameter is named INTER2NO but is compared with CPS1.CODIGOPAC, so it takes the
    // patient's code; abreSatelites binds it under this name. Because the condition tests a CPS1
    // column, movements without a matching attendance drop out despite the LEFT JOIN.
    Posse->setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.DATA, P.INTER2NO, P.USUARIO, U.A_NOME"), QStringLiteral("FROM POSSE P"),
                              QStringLiteral("LEFT JOIN CPS1 ON (CPS1.CODIGOCPS = P.INTER2NO)"),
                              QStringLiteral("LEFT JOIN USUARIOS U ON ( U.CODIGO = P.USUARIO )"),
                              QStringLiteral("WHERE CPS1.CODIGOPAC = :INTER2NO AND AMBULATORIO = 'S'"), QStringLiteral("ORDER BY P.DATA DESC")});

    CPSAMEV = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // One row per note, ordered by the professional's code; FichaNavega steps through these rows
    // in that order.
    CPSAMEV->setSql(QStringList{QStringLiteral("select CPSAMEV.ANAMENESE, CPSAMEV.EVOLUCAO, Medicos.A_NOME "), QStringLiteral("from CPSAMEV CPSAMEV"),
                                QStringLiteral("INNER JOIN MEDICOS Medicos ON ( Medicos.A_MEDICOS = CPSAMEV.MEDICO )"),
                                QStringLiteral("WHERE CPSAMEV.CODIGOPAC = :CODIGOPAC "), QStringLiteral("ORDER BY CPSAMEV.MEDICO"), QStringLiteral("ASC")});

    // Insurer authorisations of the patient.
    Autorizacao = satNovaLista(
        this, {QStringLiteral("SELECT AUTORIZACAO.A_MEDICOS, AUTORIZACAO.CODIGOAMB, AUTORIZACAO.CODIGOSERV, AUTORIZACAO.CODIGOPAC, AUTORIZACAO.DATA, "
                              "AUTORIZACAO.DATA1, AUTORIZACAO.DATA2, AUTORIZACAO.MOTIVO, AUTORIZACAO.CONVENIO, AUTORIZACAO.NUMERO, "
                              "AUTORIZACAO.OBSERVACAO, AUTORIZACAO.SITUACAO, AUTORIZACAO.USER1, AUTORIZACAO.USER2, CONVENIO.A_NOME NOMECONVENIO, "
                              "SERVICOS.A_NOME SERVICO, MEDICOS.A_NOME MEDICO"),
               QStringLiteral("FROM AUTORIZACAO"), QStringLiteral("INNER JOIN CONVENIO ON (CONVENIO.CONVENIO = AUTORIZACAO.CONVENIO)"),
               QStringLiteral("LEFT JOIN SERVICOS ON (SERVICOS.CODIGOSERV = AUTORIZACAO.CODIGOSERV)"),
               QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = AUTORIZACAO.A_MEDICOS)"),
               QStringLiteral("where AUTORIZACAO.codigopac = :codigopac"), QStringLiteral("ORDER BY AUTORIZACAO.NUMERO")});
    // The joined names NOMECONVENIO, SERVICO and MEDICO are not part of the statement. The field
    // rules below fill them for display while a row is typed, and the new read after the post
    // replaces them with the stored names.
    Autorizacao->setInsertSql(QStringLiteral(
        "INSERT INTO AUTORIZACAO (NUMERO, A_MEDICOS, CODIGOAMB, CODIGOSERV, CODIGOPAC, DATA, DATA1, DATA2, MOTIVO, CONVENIO, OBSERVACAO, "
        "SITUACAO, USER1, USER2) VALUES (:NUMERO, :A_MEDICOS, :CODIGOAMB, :CODIGOSERV, :CODIGOPAC, :DATA, :DATA1, :DATA2, :MOTIVO, "
        ":CONVENIO, :OBSERVACAO, :SITUACAO, :USER1, :USER2)"));
    // The row is found by OLD_NUMERO, the number as it was read, so the key itself is left out of
    // the SET list.
    Autorizacao->setModifySql(QStringLiteral(
        "UPDATE AUTORIZACAO SET A_MEDICOS = :A_MEDICOS, CODIGOAMB = :CODIGOAMB, CODIGOSERV = :CODIGOSERV, CODIGOPAC = :CODIGOPAC, "
        "DATA = :DATA, DATA1 = :DATA1, DATA2 = :DATA2, MOTIVO = :MOTIVO, CONVENIO = :CONVENIO, OBSERVACAO = :OBSERVACAO, "
        "SITUACAO = :SITUACAO, USER1 = :USER1, USER2 = :USER2 WHERE NUMERO = :OLD_NUMERO"));
    Autorizacao->setDeleteSql(QStringLiteral("DELETE FROM AUTORIZACAO WHERE NUMERO = :OLD_NUMERO"));
    // The table's trigger draws the number at the insert; the one shown before is a preview.
    Autorizacao->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("gen_autorizacao"), 1, db::DataSet::GeneratorField::Apply::OnServer};
    // Fills a new row before the user types. CODIGOPAC and DATA have to be there early: the rule
    // of CODIGOAMB reads the patient's sex and birth date through the first and works out the age
    // on the second.
    Autorizacao->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", ProximoCodigo(QStringLiteral("gen_autorizacao")));
        regra::poe(&ds, "DATA", QDate::currentDate());
        regra::poe(&ds, "USER1", regrascadastro::usuarioLogado(*Dados()));
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "CODIGOPAC", satCodigoPaciente());
    };
    // An edit leaves the author and time of the insertion (USER1, DATA1) as they are and records
    // its own in USER2 and DATA2.
    Autorizacao->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", regrascadastro::usuarioLogado(*Dados()));
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    // Declares a column as required and gives it the caption for messages. It returns the field so
    // that a rule can be attached in the same statement; the allergy's substance uses it too.
    const auto obrigatorio = [](db::DataSet* ds, const char* nome, const char* rotulo) {
        db::Field* f = ds->addField(QLatin1String(nome));
        f->required = true;
        f->displayLabel = QString::fromUtf8(rotulo);
        return f;
    };
    // Looks the insurer up in the shared list, opening it if needed and moving its current row,
    // and copies the name beside the code. A code that is not found is not refused here; only the
    // name is not written.
    obrigatorio(Autorizacao, "CONVENIO", "Conv.")->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        db::Query* c = DadosConvenios()->Convenio;
        if (!c->active()) c->open();
        if (c->locate(QStringLiteral("CONVENIO"), {f.asInteger()}))
            regra::poe(f.dataSet(), "NOMECONVENIO", c->fieldByName(QStringLiteral("A_NOME"))->asString());
    };
    // Fetches the professional's name with a query of its own, so no shared list is moved. Null is
    // let through because the required mark deals with a missing code at the post.
    obrigatorio(Autorizacao, "A_MEDICOS", "Cod. Méd")->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME FROM MEDICOS"), QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")});
        q.setParam(QStringLiteral("A_MEDICOS"), f.asInteger());
        q.open();
        if (!q.isEmpty()) regra::poe(f.dataSet(), "MEDICO", q.fieldByName(QStringLiteral("A_NOME"))->asString());
    };
    // Checks the procedure against the insurer, the patient and the date already in the row, then
    // stores the service found. The order is: empty code, exempt codes, existence in the insurer's
    // tables, sex, age, and only then the writes.
    obrigatorio(Autorizacao, "CODIGOAMB", "Cod. AMB")->onValidate = [](db::Field& f) {
        db::Query* ds = f.dataSet();
        const QString codigo = f.asString().trimmed();
        // An empty code stops the change without a message of its own.
        if (codigo.isEmpty()) db::abort();
        // For these codes the rule ends before the lookup, so neither sex nor age is tested and no
        // service code is written. The list reads SERVICOS with a LEFT JOIN, which keeps an
        // authorisation without a service visible.
        for (const char* livre : kSatAutorizaSemTeste)
            if (codigo == QLatin1String(livre)) return;
        // The service of the insurer's fee table, else of its table of charges.
        db::Query conv(SGBD()->Fatura, SGBD()->TransFatura);
        conv.setSql(QStringList{QStringLiteral("SELECT TABHON, TABTAXA FROM CONVENIO"), QStringLiteral("WHERE CONVENIO = :CONVENIO")});
        conv.setParam(QStringLiteral("CONVENIO"), ds->fieldByName(QStringLiteral("CONVENIO"))->value());
        conv.open();
        db::Query serv(SGBD()->Fatura, SGBD()->TransFatura);
        serv.setSql(QStringList{QStringLiteral("SELECT CODIGOSERV, A_TIPO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, AUTORIZACAO FROM SERVICOS"),
                                QStringLiteral("WHERE TABELA = :TABELA"), QStringLiteral("AND A_CODAMB = :A_CODAMB")});
        // The fee table is tried first and the loop stops at the first hit, leaving `serv` on that
        // row. When both tables miss, `serv` is empty after the loop. An unknown insurer binds
        // null, which equals nothing in SQL and so finds no service.
        for (const char* tabela : {"TABHON", "TABTAXA"}) {
            serv.close();
            serv.setParam(QStringLiteral("TABELA"), conv.isEmpty() ? QVariant() : conv.fieldByName(QLatin1String(tabela))->value());
            serv.setParam(QStringLiteral("A_CODAMB"), codigo);
            serv.open();
            if (!serv.isEmpty()) break;
        }
        // The refusal has to end the rule here, since everything below reads columns of the
        // service row.
        if (serv.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
        pac.setSql(QStringList{QStringLiteral("select CODIGOPAC, A_NOME, NASC, SEXO from PACIENTE"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
        pac.setParam(QStringLiteral("CODIGOPAC"), ds->fieldByName(QStringLiteral("CODIGOPAC"))->value());
        pac.open();
        const QString sexo = pac.isEmpty() ? QString() : pac.fieldByName(QStringLiteral("SEXO"))->asString().trimmed();
        const QString sexoServ = serv.fieldByName(QStringLiteral("A_SEXO"))->asString().trimmed();
        // A service marked "F" accepts only a patient recorded as "F"; a blank sex or an unknown
        // patient is refused as well. The next test does the same for "M", and a service with any
        // other mark passes both.
        if (sexoServ == QLatin1String("F") && sexo != QLatin1String("F"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\r"
                                                               "Procedimento indicado apenas p/ o Sexo Feminino"));
        if (sexoServ == QLatin1String("M") && sexo != QLatin1String("M"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\r"
                                                               "Procedimento indicado apenas p/ o Sexo Masculino"));
        const QDate nasc = pac.isEmpty() ? QDate() : pac.fieldByName(QStringLiteral("NASC"))->asDate();
        // The age is taken on the authorisation's date and not on today's, so a patient who turns
        // 18 next week counts as 18 in an authorisation dated after the birthday.
        const int idade = core::CalculaIdade(nasc, ds->fieldByName(QStringLiteral("DATA"))->asDate());
        const int minimo = serv.fieldByName(QStringLiteral("A_MINIMO"))->asInteger();
        // A service without a maximum age registered has no upper limit.
        const bool semMaximo = serv.fieldByName(QStringLiteral("A_MAXIMO"))->isNull();
        const int maximo = serv.fieldByName(QStringLiteral("A_MAXIMO"))->asInteger();
        // Both limits are inclusive: with a minimum of 10 and a maximum of 49, ages 10 and 49 pass
        // while 9 and 50 are refused. Without a registered maximum only the lower limit is tested.
        if (idade < minimo || (!semMaximo && idade > maximo))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\r") +
                                                    QStringLiteral("Procedimento indicado apenas p/ idade >= ") + QString::number(minimo) +
                                                    QStringLiteral(" e <= ") + (semMaximo ? QString() : QString::number(maximo)) +
                                                    QStringLiteral("\r") + QStringLiteral("A Idade do Paciente na data do Atendimento é de ") +
                                                    QString::number(idade));
        // Written only after all checks have passed, so a refused procedure does not change the
        // service stored in the row.
        regra::poe(ds, "CODIGOSERV", serv.fieldByName(QStringLiteral("CODIGOSERV"))->value());
        // Only blanks at the end are cut in the next step; blanks at the start of the name stay.
        QString nome = serv.fieldByName(QStringLiteral("A_NOME"))->asString();
        while (nome.endsWith(QLatin1Char(' '))) nome.chop(1);
        regra::poe(ds, "SERVICO", nome);
    };

    // Members of the family unit; the condition line is chosen on opening.
    UndFamilia = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    UndFamilia->setSql(QStringList{
        QStringLiteral("SELECT FIRST 100 Paciente.A_NOME, Paciente.CODIGOPAC, Paciente.NASC, Paciente.SEXO, Paciente.ESCOLARIDADE, Paciente.TRABALHO, "
                       "Paciente.FR1, Paciente.FR2, Paciente.FR3, Paciente.FR4, Paciente.FR5, Paciente.FR6, Paciente.FR7, Paciente.FR8, "
                       "Paciente.FR9, Paciente.FR10, Paciente.FR11, Paciente.FR12, Paciente.FR13, Paciente.FR14, Paciente.FR15, "
                       "Paciente.FR16, Parentesco.NOME, PACIENTE.CONVENIO"),
        QStringLiteral("FROM PACIENTE Paciente"), QStringLiteral("LEFT JOIN PARENTESCO Parentesco ON ( Parentesco.CODIGO = Paciente.PARENTE )"),
        QStringLiteral("WHERE MATRICULA = :MATRICULA"), QStringLiteral("ORDER BY NASC"), QStringLiteral("ASC")});
    UndFamilia->addCalculatedField(QStringLiteral("IDADE"), db::FieldType::Integer)->displayLabel = QStringLiteral("Idade");
    // The age is worked out on today's date for each row; without a birth date it stays null
    // instead of showing a number.
    UndFamilia->onCalcFields = [](db::Query& q) {
        db::Field* nasc = q.fieldByName(QStringLiteral("NASC"));
        q.fieldByName(QStringLiteral("IDADE"))->setValue(nasc->isNull() ? QVariant() : QVariant(core::CalculaIdade(nasc->asDate(), QDate::currentDate())));
    };

    // Housing of the family: its latest row is shown and edited in place.
    SMORADIA = satNovaLista(this, {QStringLiteral("SELECT  *  FROM SMORADIA"), QStringLiteral("where convenio =:convenio and matricula =:matricula"),
                                   QStringLiteral("order by sequencia desc")});
    // The statements are generated from kSatMoradia so that columns and parameters cannot drift
    // apart. The order is SEQUENCIA, the housing columns, then the family's key and the author of
    // the row.
    QStringList colunas{QStringLiteral("SEQUENCIA")};
    for (const auto& m : kSatMoradia) colunas << QLatin1String(m.campo);
    colunas << QStringLiteral("CONVENIO") << QStringLiteral("MATRICULA") << QStringLiteral("USER1") << QStringLiteral("DATAUSER1");
    QStringList valores, atribuicoes;
    // Each column gives a parameter and, except for the key, an assignment: TIJOLO yields
    // ":TIJOLO" for the INSERT and "TIJOLO = :TIJOLO" for the UPDATE. SEQUENCIA identifies the row
    // in the WHERE clause and is therefore not assigned.
    for (const QString& c : colunas) {
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String("SEQUENCIA")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    SMORADIA->setInsertSql(QStringLiteral("INSERT INTO SMORADIA (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    SMORADIA->setModifySql(QStringLiteral("UPDATE SMORADIA SET ") + atribuicoes.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE SEQUENCIA = :OLD_SEQUENCIA"));

    // Government programmes the patient takes part in.
    PACIENTEPROGGOV = satNovaLista(
        this, {QStringLiteral("SELECT PACIENTEPROGGOV.INDICE, PACIENTEPROGGOV.CODIGOPAC, PACIENTEPROGGOV.CODIGOPROGGOV, PACIENTEPROGGOV.DATAINI, "
                              "PACIENTEPROGGOV.DATAFIM, PROGGOVERNO.DESCRICAO FROM PACIENTEPROGGOV"),
               QStringLiteral("INNER JOIN PROGGOVERNO ON (PACIENTEPROGGOV.CODIGOPROGGOV=PROGGOVERNO.CODIGO) "),
               QStringLiteral("WHERE PACIENTEPROGGOV.CODIGOPAC = :CODIGOPAC")});
    // INDICE is not among the inserted columns, so its value has to come from the database. The
    // row shows it after satReleLista has read the list again, and the UPDATE and DELETE depend on
    // it.
    PACIENTEPROGGOV->setInsertSql(QStringLiteral("INSERT INTO PACIENTEPROGGOV (CODIGOPAC, CODIGOPROGGOV, DATAINI, DATAFIM) "
                                                 "VALUES (:CODIGOPAC, :CODIGOPROGGOV, :DATAINI, :DATAFIM)"));
    PACIENTEPROGGOV->setModifySql(QStringLiteral("UPDATE PACIENTEPROGGOV SET CODIGOPROGGOV = :CODIGOPROGGOV, DATAINI = :DATAINI, "
                                                 "DATAFIM = :DATAFIM WHERE INDICE = :OLD_INDICE"));
    PACIENTEPROGGOV->setDeleteSql(QStringLiteral("DELETE FROM PACIENTEPROGGOV WHERE INDICE = :OLD_INDICE"));
    // Without this the new row would belong to no patient and would be missing when the list is
    // read again for the current one.
    PACIENTEPROGGOV->afterInsert = [](db::DataSet& ds) { regra::poe(&ds, "CODIGOPAC", satCodigoPaciente()); };
    // Shows the programme's description beside the typed code. A null or unknown code writes an
    // empty description, so the text of an earlier code does not stay behind; an unknown code is
    // not refused here.
    PACIENTEPROGGOV->addField(QStringLiteral("CODIGOPROGGOV"))->onValidate = [](db::Field& f) {
        QString descricao;
        if (!f.isNull()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringList{QStringLiteral("SELECT DESCRICAO FROM PROGGOVERNO"), QStringLiteral("WHERE CODIGO = :CODIGO")});
            q.setParam(QStringLiteral("CODIGO"), f.asInteger());
            q.open();
            if (!q.isEmpty()) descricao = q.fieldByName(QStringLiteral("DESCRICAO"))->asString();
        }
        regra::poe(f.dataSet(), "DESCRICAO", descricao);
    };

    // Allergies: the active substance is a row of the stock database.
    Alergias = satNovaLista(this, {QStringLiteral("SELECT PA.INDICE, PA.CODIGOPAC, PA.DESCRICAO, PA.PRINCIPIO"), QStringLiteral("FROM PACIENTEALERGIA PA"),
                                   QStringLiteral("WHERE PA.CODIGOPAC=:CODIGOPAC")});
    // As with the programmes, INDICE is left to the database and the patient comes from the
    // afterInsert handler. The UPDATE does not touch CODIGOPAC, so an edit cannot move an allergy
    // to another patient.
    Alergias->setInsertSql(QStringLiteral("INSERT INTO PACIENTEALERGIA (CODIGOPAC, DESCRICAO, PRINCIPIO) VALUES (:CODIGOPAC, :DESCRICAO, :PRINCIPIO)"));
    Alergias->setModifySql(QStringLiteral("UPDATE PACIENTEALERGIA SET DESCRICAO = :DESCRICAO, PRINCIPIO = :PRINCIPIO WHERE INDICE = :OLD_INDICE"));
    Alergias->setDeleteSql(QStringLiteral("DELETE FROM PACIENTEALERGIA WHERE INDICE = :OLD_INDICE"));
    Alergias->afterInsert = [](db::DataSet& ds) { regra::poe(&ds, "CODIGOPAC", satCodigoPaciente()); };
    // Reads the substance's description from the stock database, which has its own connection and
    // transaction. An empty optional means that there is no such connection or no such code, and
    // is distinct from a substance whose description is blank.
    const auto substancia = [](const QVariant& codigo) -> std::optional<QString> {
        if (!SGBD()->Almoxa) return std::nullopt;
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(QStringList{QStringLiteral("SELECT SUB_DESC FROM SUBSTANCIAS"), QStringLiteral("WHERE SUB_CODIX = :SUB_CODIX")});
        q.setParam(QStringLiteral("SUB_CODIX"), codigo);
        q.open();
        if (q.isEmpty()) return std::nullopt;
        return q.fieldByName(QStringLiteral("SUB_DESC"))->asString();
    };
    db::Field* principio = obrigatorio(Alergias, "PRINCIPIO", "Cod. Substância");
    // A substance must exist in the stock database. Without that connection the lookup gives
    // nothing, so any code that is not null is refused.
    principio->onValidate = [substancia](db::Field& f) {
        if (f.isNull()) return;
        if (!substancia(f.asInteger())) regra::recusa(ui::MsgKind::Error, QStringLiteral("Principio Ativo não Cadastrado"));
    };
    Alergias->addCalculatedField(QStringLiteral("NOMEPRINCIPIO"), db::FieldType::String, 60)->displayLabel =
        QStringLiteral("Descrição da Substância");
    // The two tables are in different databases and cannot be joined in one SELECT, so the name is
    // looked up row by row, with one query for each row that has a code. A code that is not found
    // shows a blank name and raises no error.
    Alergias->onCalcFields = [substancia](db::Query& q) {
        db::Field* p = q.fieldByName(QStringLiteral("PRINCIPIO"));
        q.fieldByName(QStringLiteral("NOMEPRINCIPIO"))->setValue(p->isNull() ? QString() : substancia(p->asInteger()).value_or(QString()));
    };

    // These five are the lists that can be written to. The shared handler commits each post or
    // delete at once, so there is no separate step for saving a page; the other lists are
    // read-only queries.
    for (db::DataSet* lista : {Procedimentos, Autorizacao, Alergias, PACIENTEPROGGOV, SMORADIA}) {
        lista->afterPost = satReleLista;
        lista->afterDelete = satReleLista;
    }
}

// Connects the lists of criaSatelites to the page: grids, bound edits, buttons, lookups, notes,
// risk factors and housing. It opens no list itself and must run once, since it also creates
// controls and connections.
void TCad_Pacientes::ligaSatelites()
{
    // Each grid gets a data source of its own, owned by the form. The edits below fetch that same
    // source from the grid, so that grid and edits share the current row and its editing state.
    const auto grade = [this](ui::DBGrid* g, db::Query* ds, const QList<ui::GridColumn>& colunas) {
        g->setDataSource(new db::DataSource(ds, this));
        g->setColumns(colunas);
        g->setTitleColor(Dados()->CorDBGridTit);
    };
    using C = ui::GridColumn;
    grade(m_ui->DBGrid1, Procedimentos,
          {C{"A_DATAFAT", "Data", 80}, C{"HORA", "Hora", 50}, C{"DESCRICAO", "Tipo", 90}, C{"CODIGOCPS", "Atend. nº", 70},
           C{"A_CODAMB", "Cod. AMB", 70}, C{"PROCEDIMENTO", "Procedimento", 220}, C{"LIBERADO_EXAME", "Liberado exame", 60},
           C{"DATAENTREGA", "Data entrega", 80}, C{"NOMECONVENIO", "Convênio", 120}, C{"TIPO", "Plano", 60}, C{"NOMEMEDICO", "Profissional", 160},
           C{"NOMEESPECIALIDADE", "Especialidade", 120}, C{"A_CID", "CID 10", 50}, C{"DHE", "DHE", 30}, C{"VALOR", "Valor", 70},
           C{"DATASAIDA", "Data saída", 80}, C{"HORASAIDA", "Hora saída", 60}, C{"MOTIVO", "Motivo alta", 60}, C{"FATURA", "Fatura", 60}});
    grade(m_ui->DBGrid7, Internamentos,
          {C{"A_DATAFAT", "Data", 80}, C{"A_HORA", "Hora", 50}, C{"CODIGOCPS", "Atend. nº", 70}, C{"NOMECONVENIO", "Convênio", 120},
           C{"NOMEMEDICO", "Profissional", 160}, C{"NOMEESPECIALIDADE", "Especialidade", 120}, C{"A_CID", "CID 10", 50},
           C{"DATASAIDA", "Data saída", 80}, C{"HORASAIDA", "Hora saída", 60}, C{"DESCMOTIVO", "Motivo da Alta", 100}, C{"LIQUIDO", "Valor", 80}});
    grade(m_ui->DBGrid5, Posse, {C{"DATA", "Data", 130}, C{"USUARIO", "Usuário", 60}, C{"A_NOME", "Nome", 200}});
    grade(m_ui->DBGrid2, Autorizacao,
          {C{"DATA", "Data", 80}, C{"CONVENIO", "Conv.", 50}, C{"NOMECONVENIO", "Convênio", 140}, C{"CODIGOAMB", "Cod. AMB", 80},
           C{"SERVICO", "Procedimento", 220}, C{"A_MEDICOS", "Cod. Méd", 60}, C{"MEDICO", "Profissional", 160}, C{"SITUACAO", "Situação", 90},
           C{"MOTIVO", "Motivo", 200}});
    grade(m_ui->DBGrid3, UndFamilia,
          {C{"CODIGOPAC", "Código", 60}, C{"A_NOME", "Nome", 220}, C{"NASC", "Data Nasc", 80}, C{"NOME", "Parentesco", 90}, C{"IDADE", "Idade", 40},
           C{"SEXO", "Sexo", 35}, C{"ESCOLARIDADE", "Escolaridade", 110}, C{"TRABALHO", "Ocupação", 110}, C{"FR1", "FR1", 30},
           C{"FR2", "FR2", 30}, C{"FR3", "FR3", 30}, C{"FR4", "FR4", 30}, C{"FR5", "FR5", 30}, C{"FR6", "FR6", 30}, C{"FR7", "FR7", 30},
           C{"FR8", "FR8", 30}, C{"FR9", "FR9", 30}, C{"FR10", "FR10", 35}, C{"FR11", "FR11", 35}, C{"FR12", "FR12", 35}, C{"FR13", "FR13", 35},
           C{"FR14", "FR14", 35}, C{"FR15", "FR15", 35}, C{"FR16", "FR16", 35}, C{"CONVENIO", "Conv", 40}});
    grade(m_ui->DBGridProgGov, PACIENTEPROGGOV,
          {C{"CODIGOPROGGOV", "Código", 60}, C{"DESCRICAO", "Descrição", 260}, C{"DATAINI", "Data Inicio", 90}, C{"DATAFIM", "Data Fim", 90}});
    grade(m_ui->DBGridAlergias, Alergias,
          {C{"PRINCIPIO", "Cod. Substância", 90}, C{"NOMEPRINCIPIO", "Descrição da Substância", 260}, C{"DESCRICAO", "Observação", 300}});

    // An exam of the history is marked released, with its delivery date.
    auto* fonteProc = m_ui->DBGrid1->dataSource();
    m_ui->EditDataEntrega->setDataSource(fonteProc);
    m_ui->EditDataEntrega->setDataField(QStringLiteral("DATAENTREGA"));
    m_ui->EditDataEntrega->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    // Brings the tick box and the save button in line with the current row. The signals are
    // blocked while the tick is set by code, and saving is possible only while the row is in edit.
    const auto mostraExame = [this] {
        const QSignalBlocker b(m_ui->CheckLiberadoExame);
        const bool tem = Procedimentos->active() && !Procedimentos->isEmpty();
        m_ui->CheckLiberadoExame->setChecked(tem && Procedimentos->fieldByName(QStringLiteral("LIBERADO_EXAME"))->asString() == QLatin1String("S"));
        m_ui->CheckLiberadoExame->setEnabled(tem);
        m_ui->GravarExame->setEnabled(Procedimentos->active() && Procedimentos->state() == db::State::Edit);
    };
    // Moving to another row, starting or ending an edit and changing a field can each alter what
    // the box shows, hence the three signals. The tick box is the context, so the connections end
    // together with it.
    connect(fonteProc, &db::DataSource::recordChanged, m_ui->CheckLiberadoExame, mostraExame);
    connect(fonteProc, &db::DataSource::stateChanged, m_ui->CheckLiberadoExame, mostraExame);
    connect(fonteProc, &db::DataSource::fieldChanged, m_ui->CheckLiberadoExame, mostraExame);
    // Sets the initial state, because no signal has been sent yet and the history is still closed.
    mostraExame();
    // A click puts the row in edit if needed and stores "S" or "N"; nothing reaches the database
    // until GravarExame posts it. Qt has already flipped the tick when this runs, so after a
    // failure mostraExame shows the stored value again.
    connect(m_ui->CheckLiberadoExame, &QCheckBox::clicked, this, [this, mostraExame](bool marcado) {
        if (!ui::runGuarded([&] {
                if (!Procedimentos->active() || Procedimentos->isEmpty()) db::abort();
                if (Procedimentos->state() == db::State::Browse) Procedimentos->edit();
                Procedimentos->fieldByName(QStringLiteral("LIBERADO_EXAME"))->setValue(marcado ? QStringLiteral("S") : QStringLiteral("N"));
            }))
            mostraExame();
    });
    connect(m_ui->GravarExame, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // A date still being typed exists only in the focused edit. It has to be committed to
            // the field before the post, or the post would miss it; a value that is refused stops
            // the save.
            if (auto* ed = qobject_cast<ui::DBEdit*>(QApplication::focusWidget()); ed && !ed->commit()) return;
            if (Procedimentos->state() == db::State::Edit) Procedimentos->post();
        });
    });

    // Typing into a list: edits bound to its current row.
    auto* fonteAut = m_ui->DBGrid2->dataSource();
    // Position 1 places the row of edits after the first item of the page's layout.
    satCampos(m_ui->layoutAutControle, 1, QStringLiteral("PanelCamposAut"), fonteAut,
              {{"EditAutData", "Data"}, {"EditAutConvenio", "Conv."}, {"EditAutCodigoAmb", "Cod. AMB"}, {"EditAutMedico", "Cod. Méd"},
               {"EditAutSituacao", "Situação"}, {"EditAutMotivo", "Motivo"}});
    const struct {
        const char* controle;
        const char* campo;
    } camposAut[] = {{"EditAutData", "DATA"},           {"EditAutConvenio", "CONVENIO"}, {"EditAutCodigoAmb", "CODIGOAMB"},
                     {"EditAutMedico", "A_MEDICOS"}, {"EditAutSituacao", "SITUACAO"}, {"EditAutMotivo", "MOTIVO"}};
    // The names must match those given to satCampos just above, because the result of findChild is
    // used without a test. Adding an edit means adding it in both lists.
    for (const auto& c : camposAut) findChild<ui::DBEdit*>(QLatin1String(c.controle))->setDataField(QLatin1String(c.campo));
    findChild<ui::DBEdit*>(QStringLiteral("EditAutData"))->setEditMask(QStringLiteral("!99/99/00;1;_"));
    auto* fonteAlergia = m_ui->DBGridAlergias->dataSource();
    satCampos(m_ui->layoutTabAlergias, 2, QStringLiteral("PanelCamposAlergia"), fonteAlergia,
              {{"EditAlergiaPrincipio", "Cod. Substância"}, {"EditAlergiaObs", "Observação"}});
    findChild<ui::DBEdit*>(QStringLiteral("EditAlergiaPrincipio"))->setDataField(QStringLiteral("PRINCIPIO"));
    findChild<ui::DBEdit*>(QStringLiteral("EditAlergiaObs"))->setDataField(QStringLiteral("DESCRICAO"));
    auto* fonteProg = m_ui->DBGridProgGov->dataSource();
    satCampos(m_ui->layoutTabProgGov, 1, QStringLiteral("PanelCamposProgGov"), fonteProg,
              {{"EditProgGovCodigo", "Código"}, {"EditProgGovInicio", "Data Inicio"}, {"EditProgGovFim", "Data Fim"}});
    findChild<ui::DBEdit*>(QStringLiteral("EditProgGovCodigo"))->setDataField(QStringLiteral("CODIGOPROGGOV"));
    findChild<ui::DBEdit*>(QStringLiteral("EditProgGovInicio"))->setDataField(QStringLiteral("DATAINI"));
    findChild<ui::DBEdit*>(QStringLiteral("EditProgGovFim"))->setDataField(QStringLiteral("DATAFIM"));
    for (const char* data : {"EditProgGovInicio", "EditProgGovFim"})
        findChild<ui::DBEdit*>(QLatin1String(data))->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    // The observation memo of the authorisation is written when it is left.
    connect(fonteAut, &db::DataSource::recordChanged, m_ui->DBMemo2, [this] {
        // The memo is filled by code here, so its change signals are held back. A closed or empty
        // list clears it, which keeps one patient's observation from staying on screen for the
        // next.
        const QSignalBlocker b(m_ui->DBMemo2);
        m_ui->DBMemo2->setPlainText(Autorizacao->active() && !Autorizacao->isEmpty() ? Autorizacao->fieldByName(QStringLiteral("OBSERVACAO"))->asString()
                                                                                     : QString());
    });
    m_ui->DBMemo2->installEventFilter(this);

    // Include, save, cancel and delete of each list, each a list of the
    // stored patient.
    const auto acao = [this](const db::DataSet* lista) {
        // The phrase completes the message of pacienteGravado. Any list other than the first two
        // gets the text of the government programmes, so a further list would need a case of its
        // own.
        return lista == Autorizacao ? QStringLiteral("lançar as suas autorizações")
               : lista == Alergias  ? QStringLiteral("lançar as suas alergias")
                                    : QStringLiteral("lançar os seus programas do governo");
    };
    // A row may be added only for a stored patient, since it carries the patient's code. The list
    // may still be closed, in which case the page is opened again first, and the row is appended
    // only if that really opened it.
    const auto inclui = [this, acao](db::DataSet* lista) {
        ui::runGuarded([this, lista, acao] {
            if (!pacienteGravado(acao(lista))) return;
            if (!lista->active()) abrePagina(PageControl1->currentIndex());
            if (lista->active()) lista->append();
        });
    };
    // Collects what is still only on screen before the post: the observation memo, which is not a
    // bound edit, and then the edit that has the focus. The memo is written only when it differs,
    // and a value the edit refuses stops the save.
    const auto grava = [this, acao](db::DataSet* lista) {
        ui::runGuarded([this, lista, acao] {
            if (!pacienteGravado(acao(lista))) return;
            if (lista == Autorizacao && (lista->state() == db::State::Edit || lista->state() == db::State::Insert) &&
                lista->fieldByName(QStringLiteral("OBSERVACAO"))->asString() != m_ui->DBMemo2->toPlainText())
                regra::poe(lista, "OBSERVACAO", m_ui->DBMemo2->toPlainText());
            if (auto* ed = qobject_cast<ui::DBEdit*>(QApplication::focusWidget()); ed && !ed->commit()) return;
            if (lista->state() == db::State::Edit || lista->state() == db::State::Insert) lista->post();
        });
    };
    // Deletes the current row after a confirmation; any answer but Yes keeps it. The commit and
    // the new read follow in satReleLista, so the deletion cannot be undone with Cancelar.
    const auto exclui = [this, acao](db::DataSet* lista) {
        ui::runGuarded([this, lista, acao] {
            if (!pacienteGravado(acao(lista))) return;
            if (lista->active() && !lista->isEmpty() &&
                ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) == ui::Answer::Yes)
                lista->remove();
        });
    };
    const struct {
        db::DataSet* lista;
        QPushButton *incluir, *gravar, *excluir;
    } botoes[] = {{Autorizacao, m_ui->IncluirAutorizacao, m_ui->GravarAutorizacao, m_ui->ExcluirAutorizacao},
                  {Alergias, m_ui->IncluirAlergia, m_ui->GravarAlergia, m_ui->ExcluirAlergia},
                  {PACIENTEPROGGOV, m_ui->IncluirProgGov, m_ui->GravarProgGov, m_ui->ExcluirProgGov}};
    for (const auto& b : botoes) {
        // The pointer is copied out of the array because the connections outlive this method while
        // the array does not.
        db::DataSet* lista = b.lista;
        connect(b.incluir, &QPushButton::clicked, this, [inclui, lista] { inclui(lista); });
        connect(b.gravar, &QPushButton::clicked, this, [grava, lista] { grava(lista); });
        connect(b.excluir, &QPushButton::clicked, this, [exclui, lista] { exclui(lista); });
    }
    // Gives up the pending row only. In browse there is nothing to cancel, and unlike the other
    // buttons it does not ask for a stored patient.
    const auto cancela = [](db::DataSet* lista) {
        ui::runGuarded([lista] {
            if (lista->state() == db::State::Edit || lista->state() == db::State::Insert) lista->cancel();
        });
    };
    connect(m_ui->CancelarAutorizacao, &QPushButton::clicked, this, [cancela, this] { cancela(Autorizacao); });
    connect(satBotao(m_ui->PanelAlergias, QStringLiteral("CancelarAlergia"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
            [cancela, this] { cancela(Alergias); });
    connect(satBotao(m_ui->PanelProgGov, QStringLiteral("CancelarProgGov"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
            [cancela, this] { cancela(PACIENTEPROGGOV); });
    // Lookups of the authorisation's insurer, procedure and professional, and of the allergy's substance.
    const auto consulta = [this](QWidget* painel, const QString& nome, const QString& texto, std::function<void()> fn) {
        // The button is created and connected in one step; the function is kept by value inside
        // the connection and runs guarded like the others.
        connect(satBotao(painel, nome, texto), &QPushButton::clicked, this, [fn] { ui::runGuarded(fn); });
    };
    consulta(m_ui->PanelAutorizacao, QStringLiteral("ConsultaAutConvenio"), QStringLiteral("Convênio..."),
             [this] { AutorizacaoConsultaClick(QStringLiteral("CONVENIO")); });
    consulta(m_ui->PanelAutorizacao, QStringLiteral("ConsultaAutProcedimento"), QStringLiteral("Procedimento..."),
             [this] { AutorizacaoConsultaClick(QStringLiteral("CODIGOAMB")); });
    consulta(m_ui->PanelAutorizacao, QStringLiteral("ConsultaAutMedico"), QStringLiteral("Profissional..."),
             [this] { AutorizacaoConsultaClick(QStringLiteral("A_MEDICOS")); });
    consulta(m_ui->PanelAlergias, QStringLiteral("ConsultaSubstancia"), QStringLiteral("Substância..."), [this] { AlergiaSubstanciaClick(); });
    for (QWidget* g : {static_cast<QWidget*>(m_ui->DBGrid2), static_cast<QWidget*>(m_ui->DBGridAlergias)}) g->installEventFilter(this);

    // The professionals' notes, one professional at a time.
    const auto mostraFicha = [this] {
        // Notes are shown only from an open list with rows; otherwise the three controls are
        // cleared.
        const bool tem = CPSAMEV->active() && !CPSAMEV->isEmpty();
        m_ui->EditAnamnese->setText(tem ? CPSAMEV->fieldByName(QStringLiteral("ANAMENESE"))->asString() : QString());
        m_ui->EditEvolucao->setText(tem ? CPSAMEV->fieldByName(QStringLiteral("EVOLUCAO"))->asString() : QString());
        m_ui->LabelProfFicha->setText(tem ? CPSAMEV->fieldByName(QStringLiteral("A_NOME"))->asString() : QString());
    };
    auto* fonteFicha = new db::DataSource(CPSAMEV, this);
    // The controls are the connections' context: they go before the lists do.
    connect(fonteFicha, &db::DataSource::recordChanged, m_ui->LabelProfFicha, mostraFicha);
    // The state signal is needed besides the record signal: when the list is closed on leaving the
    // tab, it clears the notes so that those of the previous patient do not remain.
    connect(fonteFicha, &db::DataSource::stateChanged, m_ui->LabelProfFicha, mostraFicha);
    m_ui->EditAnamnese->setReadOnly(true);
    m_ui->EditEvolucao->setReadOnly(true);
    // The buttons get the numbers 1 to 4 in this order, which FichaNavega reads as first,
    // previous, next and last. Each connection captures its own value, so the later increment does
    // not affect it.
    int tipo = 1;
    for (QPushButton* b : {m_ui->BitBtn1, m_ui->BitBtn2, m_ui->BitBtn3, m_ui->BitBtn4}) {
        connect(b, &QPushButton::clicked, this, [this, tipo] { ui::runGuarded([this, tipo] { FichaNavega(tipo); }); });
        ++tipo;
    }

    // Risk factors of the patient, "S" when ticked.
    auto* riscos = qobject_cast<QGridLayout*>(m_ui->PanelRisco->layout());
    int i = 0;
    for (const auto& r : kSatRiscos) {
        auto* caixa = new QCheckBox(QString::fromUtf8(r.texto));
        const QString nome = QLatin1String(r.campo);
        caixa->setObjectName(QStringLiteral("Check") + nome);
        // Three boxes per row: the fifth one (i = 4) goes to row 1, column 1.
        riscos->addWidget(caixa, i / 3, i % 3);
        ++i;
        // Ticks the box from the patient's column. With no patient, or when the list has no such
        // column, findField or the test gives null and the box is simply left unticked.
        const auto mostra = [this, caixa, nome] {
            const QSignalBlocker b(caixa);
            db::Field* f = paciente()->active() && !paciente()->isEmpty() ? paciente()->findField(nome) : nullptr;
            caixa->setChecked(f && f->asString().trimmed() == QLatin1String("S"));
        };
        connect(DataSource, &db::DataSource::recordChanged, caixa, mostra);
        connect(DataSource, &db::DataSource::fieldChanged, caixa, mostra);
        // Ticking while the record is only viewed starts an edit, which needs PacPodeAlterar;
        // without it the change is aborted and the tick goes back to the stored value. During an
        // insertion or a running edit the value is written directly. It is saved with the patient
        // and not on its own.
        connect(caixa, &QCheckBox::clicked, caixa, [this, nome, mostra](bool marcado) {
            if (!ui::runGuarded([&] {
                    if (paciente()->state() == db::State::Browse) {
                        if (!PacPodeAlterar) db::abort();
                        paciente()->edit();
                    }
                    paciente()->fieldByName(nome)->setValue(marcado ? QStringLiteral("S") : QStringLiteral("N"));
                }))
                mostra();
        });
    }

    // Housing: a combo per column; typing starts editing the family's row
    // (or a new one when the family has none).
    auto* moradia = qobject_cast<QGridLayout*>(m_ui->PanelCamposMoradia->layout());
    // One data source serves all housing combos, so they change together when the family's row
    // changes.
    auto* fonteMoradia = new db::DataSource(SMORADIA, this);
    i = 0;
    for (const auto& m : kSatMoradia) {
        const QString nome = QLatin1String(m.campo);
        auto* rotulo = new QLabel(QString::fromUtf8(m.texto));
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("Combo") + nome);
        if (nome == QLatin1String("NUMCOMODOS")) {
            // The entries are "01" to "20" with two digits, because the display looks the stored
            // text up literally: 7 rooms are stored and found as "07".
            for (int n = 1; n <= 20; ++n) combo->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        } else {
            combo->addItems({QStringLiteral("S"), QStringLiteral("N")});
        }
        rotulo->setBuddy(combo);
        // Four pairs per row, each using two grid columns: the sixth pair (i = 5) goes to row 1
        // with its label in column 2 and its combo in column 3.
        moradia->addWidget(rotulo, i / 4, (i % 4) * 2);
        moradia->addWidget(combo, i / 4, (i % 4) * 2 + 1);
        ++i;
        const auto mostra = [this, combo, nome] {
            const QSignalBlocker b(combo);
            // A new row counts as a row even though the list may still be empty, otherwise the
            // choices made while inserting would vanish. Without a row, or with a stored text that
            // is not among the entries, the combo shows no selection.
            db::Field* f = SMORADIA->active() && (!SMORADIA->isEmpty() || SMORADIA->state() == db::State::Insert) ? SMORADIA->findField(nome) : nullptr;
            combo->setCurrentIndex(f ? combo->findText(f->asString().trimmed()) : -1);
        };
        connect(fonteMoradia, &db::DataSource::recordChanged, combo, mostra);
        connect(fonteMoradia, &db::DataSource::stateChanged, combo, mostra);
        connect(fonteMoradia, &db::DataSource::fieldChanged, combo, mostra);
        // activated is sent only for a choice made by the user, so the setCurrentIndex calls of
        // the display do not start an edit.
        connect(combo, &QComboBox::activated, combo, [this, combo, nome, mostra] {
            // Starting the row repaints the combos: the choice is read first.
            const QString escolha = combo->currentText();
            if (!ui::runGuarded([&] {
                    if (!SMORADIA->active()) db::abort();
                    // The list is sorted by descending sequence, so editing its first row changes
                    // the latest one. A row already being edited or inserted just takes the
                    // further choices.
                    if (SMORADIA->state() == db::State::Browse) {
                        if (SMORADIA->isEmpty()) SMORADIA->append();
                        else SMORADIA->edit();
                    }
                    SMORADIA->fieldByName(nome)->setValue(escolha);
                }))
                mostra();
        });
        mostra();
    }
    // Confirm and cancel are available only while a housing row is pending. The call right after
    // the connection sets the first state, before any signal has come.
    const auto estadoMoradia = [this] {
        const bool alterando = SMORADIA->state() == db::State::Edit || SMORADIA->state() == db::State::Insert;
        m_ui->ConfirmarMoradia->setEnabled(alterando);
        m_ui->CancelarMoradia->setEnabled(alterando);
    };
    connect(fonteMoradia, &db::DataSource::stateChanged, m_ui->ConfirmarMoradia, estadoMoradia);
    estadoMoradia();
    connect(m_ui->ConfirmarMoradia, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            if (SMORADIA->state() != db::State::Edit && SMORADIA->state() != db::State::Insert) return;
            // Insurer and registration number are the key by which abreFamilia selects the housing
            // row. Without them a new row would be stored but not found when the list is read
            // again after the post. They are taken from the patient shown at the moment of saving.
            regra::poe(SMORADIA, "CONVENIO", campo("CONVENIO")->value());
            regra::poe(SMORADIA, "MATRICULA", campo("MATRICULA")->value());
            regra::poe(SMORADIA, "USER1", regrascadastro::usuarioLogado(*Dados()));
            regra::poe(SMORADIA, "DATAUSER1", QDateTime::currentDateTime());
            SMORADIA->post();
        });
    });
    connect(m_ui->CancelarMoradia, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            if (SMORADIA->state() == db::State::Edit || SMORADIA->state() == db::State::Insert) SMORADIA->cancel();
        });
    });
    connect(m_ui->DBGrid3, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { UndFamiliaDuploClique(); }); });
    // Changing an inner tab goes through the same method as changing the main page, so which lists
    // are open is decided in one place.
    connect(m_ui->PageControlAut, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abrePagina(PageControl1->currentIndex()); }); });
    connect(m_ui->PageControlFamilia, &QTabWidget::currentChanged, this,
            [this](int) { ui::runGuarded([this] { abrePagina(PageControl1->currentIndex()); }); });
}

// Opens the lists the visible page needs for the patient shown and closes the others. `servicos`
// tells whether the main page is the one with these lists and `interna` is its current inner tab.
// It is repeatable: calling it again for the same page reads the lists anew, except those with a
// pending row.
void TCad_Pacientes::abreSatelites(bool servicos, QWidget* interna)
{
    // The code is read only when the page is shown; otherwise no list is reopened and the value is
    // not used.
    const QVariant codigo = servicos ? campo("CODIGOPAC")->value() : QVariant();
    // The list is closed before the parameter changes, so that the rows of the previous patient
    // are gone before those of the new one are read.
    const auto reabre = [&codigo](db::Query* lista, const QString& parametro) {
        lista->close();
        lista->setParam(parametro, codigo);
        lista->open();
    };
    // Closes a list unless it has a pending insertion or edit, which would be lost. The plain
    // queries are not DataSet objects, so the cast gives null and they are closed directly.
    const auto fecha = [](db::Query* lista) {
        if (!lista->active()) return;
        if (auto* ds = qobject_cast<db::DataSet*>(lista); ds && ds->state() != db::State::Browse) return;
        lista->close();
    };
    // The history follows the page "Serviços" as a whole.
    if (servicos) {
        reabre(Procedimentos, QStringLiteral("CODIGOPAC"));
        reabre(Internamentos, QStringLiteral("CODIGOPAC"));
        reabre(Posse, QStringLiteral("INTER2NO"));
    } else {
        fecha(Procedimentos);
        fecha(Internamentos);
        fecha(Posse);
    }
    if (servicos && interna == m_ui->TabFicha) reabre(CPSAMEV, QStringLiteral("CODIGOPAC"));
    else fecha(CPSAMEV);
    if (servicos && interna == m_ui->TabAutorizacoes) {
        // Reopened only when nothing is pending, so going to another tab and back keeps an
        // authorisation that is half typed. A list not yet open is opened in any case.
        if (Autorizacao->state() == db::State::Browse || !Autorizacao->active()) reabre(Autorizacao, QStringLiteral("codigopac"));
    } else {
        fecha(Autorizacao);
    }
    // The documents of the authorisations are kept under the patient.
    if (servicos && interna == m_ui->TabAutorizacoes && m_ui->PageControlAut->currentWidget() == m_ui->TabAutDocumentos) {
        // The images are kept under a text key made of a prefix and the whole-number code: patient
        // 123 gives "autpac123".
        const QString dono = QStringLiteral("autpac") + QString::number(static_cast<qlonglong>(codigo.toDouble()));
        // Images already open for this patient are not loaded again each time the tab is visited;
        // another patient or a closed image list causes a new load.
        if (BancoImagens1->tipo() != dono || !BancoImagens1->Imag->active()) BancoImagens1->AbreImagens(dono);
    } else if (!BancoImagens1->tipo().isEmpty()) {
        BancoImagens1->AbreImagens(QString());
    }
    if (servicos && interna == m_ui->TabAlergias) {
        if (Alergias->state() == db::State::Browse || !Alergias->active()) reabre(Alergias, QStringLiteral("CODIGOPAC"));
    } else {
        fecha(Alergias);
    }
    if (servicos && interna == m_ui->TabFamilia) {
        // Members and housing are read for the whole family tab, while the programmes are read
        // only when their own inner tab is in front.
        abreFamilia();
        if (m_ui->PageControlFamilia->currentWidget() == m_ui->TabProgGov) {
            if (PACIENTEPROGGOV->state() == db::State::Browse || !PACIENTEPROGGOV->active()) reabre(PACIENTEPROGGOV, QStringLiteral("CODIGOPAC"));
        } else {
            fecha(PACIENTEPROGGOV);
        }
    } else {
        fecha(UndFamilia);
        fecha(SMORADIA);
        fecha(PACIENTEPROGGOV);
    }
}

// Reads the family unit again for the patient shown. The installation's parameter decides what
// makes a family: "1" the registration number, "2" the holder's number, anything else the same
// address. The housing row is then read by insurer and registration number whichever rule applies.
void TCad_Pacientes::abreFamilia()
{
    const QString tipo = LeParametro(QStringLiteral("unidadefamilia")).trimmed();
    UndFamilia->close();
    // Each rule binds other parameters, so those of an earlier opening are removed before the
    // condition line is changed.
    UndFamilia->clearParams();
    const auto valor = [this](const char* c) { return campo(c)->asString(); };
    if (tipo == QLatin1String("1")) {
        // A card-issuing installation also compares the insurer, so equal registration numbers of
        // two insurers are not taken for one family.
        if (ChaveInstalacao(QStringLiteral("InstalacaoEmissoraCartao"))) {
            UndFamilia->setSqlLine(3, QStringLiteral("WHERE CONVENIO= :CONVENIO AND MATRICULA = :MATRICULA"));
            UndFamilia->setParam(QStringLiteral("CONVENIO"), campo("CONVENIO")->value());
        } else {
            UndFamilia->setSqlLine(3, QStringLiteral("WHERE MATRICULA = :MATRICULA"));
        }
        UndFamilia->setParam(QStringLiteral("MATRICULA"), valor("MATRICULA"));
    } else if (tipo == QLatin1String("2")) {
        // Under this rule members marked inactive are left out; a null ATIVO counts as active.
        UndFamilia->setSqlLine(3, QStringLiteral("WHERE NIPTITULAR = :NIPTITULAR and (paciente.Ativo = 'S' or paciente.ativo is null)"));
        UndFamilia->setParam(QStringLiteral("NIPTITULAR"), valor("NIPTITULAR"));
    } else {
        // All five parts of the address must be equal. In SQL a null column equals nothing, so a
        // person whose number is null is not listed even when the rest matches.
        UndFamilia->setSqlLine(3, QStringLiteral("WHERE UF = :UF AND CIDADE = :CIDADE AND BAIRRO = :BAIRRO AND ENDERECO=:ENDERECO AND NUMERO = :NUMERO"));
        for (const char* c : {"UF", "CIDADE", "BAIRRO", "ENDERECO", "NUMERO"}) UndFamilia->setParam(QLatin1String(c), valor(c));
    }
    UndFamilia->open();
    // The family's housing row is left alone while it is being edited or inserted, so a refresh of
    // the members does not throw away the choices made.
    if (SMORADIA->state() == db::State::Browse || !SMORADIA->active()) {
        SMORADIA->close();
        SMORADIA->setParam(QStringLiteral("convenio"), campo("CONVENIO")->value());
        SMORADIA->setParam(QStringLiteral("matricula"), valor("MATRICULA"));
        SMORADIA->open();
    }
}

void TCad_Pacientes::UndFamiliaDuploClique()
{
    if (!UndFamilia->active() || UndFamilia->isEmpty()) return;
    // The code is copied out first because the steps below select another patient and close this
    // very list. It goes through a whole number so that a large code prints without an exponent.
    const QString codigo = QString::number(static_cast<qlonglong>(UndFamilia->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat()));
    Dados()->FixaPaciente(codigo);
    paciente()->refresh();
    // The new patient may have another registration number or address, so the family is worked out
    // again from that record.
    abreFamilia();
}

// Moves among the professionals' notes; the data source then refreshes the texts. The numbers come
// from the four buttons, and any value other than 1 to 3 goes to the last note.
void TCad_Pacientes::FichaNavega(int tipo)
{
    if (!CPSAMEV->active()) return;
    switch (tipo) {
    case 1: CPSAMEV->first(); break;
    case 2: CPSAMEV->prior(); break;
    case 3: CPSAMEV->next(); break;
    default: CPSAMEV->last(); break;
    }
}

// Lets the user pick a substance for the current allergy. It opens the list if needed, shows the
// lookup, and only after a choice starts editing, so a cancelled lookup leaves the row untouched.
void TCad_Pacientes::AlergiaSubstanciaClick()
{
    if (!pacienteGravado(QStringLiteral("lançar as suas alergias"))) return;
    if (!Alergias->active()) abrePagina(PageControl1->currentIndex());
    if (!Alergias->active()) return;
    TConsulta_Substancia* c = Consulta_Substancia();
    if (c->ShowSUBSTANCIAS() != 1) return;
    if (Alergias->state() == db::State::Browse) {
        // With no allergy registered there is no row to edit, so the choice begins a new one. When
        // a row is already being typed, neither branch runs and the choice goes into it.
        if (Alergias->isEmpty()) Alergias->append();
        else Alergias->edit();
    }
    // Assigning the field runs its rule, so the chosen substance is checked like a typed one. The
    // row still has to be saved with its own button.
    Alergias->fieldByName(QStringLiteral("PRINCIPIO"))->setValue(c->SUB_CODIX());
}

// Fills one column of the authorisation from its lookup. `coluna` is "CODIGOAMB" or "CONVENIO";
// any other value opens the professionals.
void TCad_Pacientes::AutorizacaoConsultaClick(const QString& coluna)
{
    if (!pacienteGravado(QStringLiteral("lançar as suas autorizações"))) return;
    if (!Autorizacao->active()) abrePagina(PageControl1->currentIndex());
    if (!Autorizacao->active()) return;
    // Called only after a choice was made in a lookup, for the same reason as in
    // AlergiaSubstanciaClick. A pending row is used as it is.
    const auto editaLinha = [this] {
        if (Autorizacao->state() == db::State::Browse) {
            if (Autorizacao->isEmpty()) Autorizacao->append();
            else Autorizacao->edit();
        }
    };
    if (coluna == QLatin1String("CODIGOAMB")) {
        db::Query* conv = DadosConvenios()->Convenio;
        if (!conv->active()) conv->open();
        // Puts the shared insurer list on the authorisation's insurer before the procedures are
        // shown. A row being inserted is accepted too, since it can already have an insurer while
        // the list counts as empty.
        if (!Autorizacao->isEmpty() || Autorizacao->state() == db::State::Insert)
            conv->locate(QStringLiteral("CONVENIO"), {Autorizacao->fieldByName(QStringLiteral("CONVENIO"))->asInteger()});
        TConsultaProc* p = ConsultaProc();
        p->TeclaInicial = Autorizacao->isEmpty() ? QString() : Autorizacao->fieldByName(QStringLiteral("CODIGOAMB"))->asString();
        if (p->ShowModalParts() != TConsultaProc::Escolheu) return;
        editaLinha();
        // This assignment runs the full rule of the procedure, with the checks of table, sex and
        // age. The insurer should therefore be chosen before the procedure.
        Autorizacao->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(p->CodigoAMB());
    } else if (coluna == QLatin1String("CONVENIO")) {
        TConsultaConvenio* c = ConsultaConvenio();
        // The lookup object is shared, so a starting key left from an earlier use is cleared.
        c->TeclaInicial.clear();
        if (c->Show() != 1) return;
        editaLinha();
        Autorizacao->fieldByName(QStringLiteral("CONVENIO"))->setValue(c->CodigoConv());
    } else {
        TConsultaMedicos* m = ConsultaMedicos();
        // A confirmed lookup without a code is treated like a cancelled one, which avoids writing
        // 0 as the professional.
        if (m->Show() != 1 || m->A_MEDICOS().isEmpty()) return;
        editaLinha();
        Autorizacao->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(m->A_MEDICOS().toInt());
    }
}
