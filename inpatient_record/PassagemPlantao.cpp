/*
 * Keeps the shift handover notes of an attendance and prints those of one day. The page sits in
 * the window's nursing tabs: it opens its list while both tab levels show it and closes it
 * elsewhere. Buttons and grid act on one data set, whose hooks check rights and authorship, fill
 * in the user and can stop the operation; its state signals in turn enable the buttons. Printing
 * goes through a report object kept for each orientation: Abre has to run first, choosing the
 * notes, and Documento then lays them out, reading a second set of data whenever the attendance
 * changes.
 */
#include "inpatient_record/PassagemPlantao.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "lookups/Consulta.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "prints/CamposImpressao.h"

namespace {

// Both the buttons' state and the data set's hooks ask for rights under this one name, so the two
// cannot disagree.
const char* const kPassPlantProgramas = "Evolucao de Enfermagem";

// Shared by the list and by the re-reading of one row, so both bring the same fields; each appends
// its own condition. The left joins keep a note whose physician or specialty is not found, with
// null names.
const QString kPassPlantColunas = QStringLiteral(
    "SELECT passaplantao.indice, passaplantao.data, passaplantao.codmedico, passaplantao.espec, passaplantao.pendencia, "
    "passaplantao.user1, passaplantao.user2, passaplantao.datasinc1, passaplantao.datasinc2, passaplantao.crm, passaplantao.codigocps, "
    "passaplantao.observmed, passaplantao.observenf, especialidade.nome, medicos.a_nome from PassaPlantao "
    "left join especialidade on (PassaPlantao.espec = especialidade.codesp) "
    "left join medicos on (passaplantao.codmedico = medicos.a_medicos)");

// Each name here becomes a column and a parameter of the same name in the insert and, except
// INDICE, in the update. The joined names NOME and A_NOME stay out, as they belong to other
// tables.
const char* const kPassPlantGravadas[] = {"INDICE", "DATA", "CODMEDICO", "ESPEC", "PENDENCIA", "USER1", "USER2",
                                          "DATASINC1", "DATASINC2", "CRM", "CODIGOCPS", "OBSERVMED", "OBSERVENF"};

// One row of a lookup by a bound key; null without it.
std::unique_ptr<db::Query> passPlantLe(const QString& sql, const QVariant& chave)
{
    // The caller owns the open query, standing on its first row, and must test for null before
    // reading it.
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    // The parameter name is fixed, so the SQL handed in has to call its key :CHAVE.
    q->setParam(QStringLiteral("CHAVE"), chave);
    q->open();
    if (q->isEmpty()) return nullptr;
    return q;
}

}  // namespace

namespace passaplantao {

// Builds the WHERE clause for the alias P of the report's query. The ward wins over "all", and
// "all" wins over the single attendance. Abre must bind the parameters in the same order of
// choice: DE and ATE in the three cases, ALA or CODIGOCPS only where the clause names them.
QString Condicao(bool porAla, bool todas)
{
    const QString dia = QStringLiteral("WHERE P.DATA >= :DE AND P.DATA < :ATE");
    // The bed occupation comes by a left join, so a patient with no bed has a null ward; this
    // comparison then leaves that patient's notes out, while the other two cases keep them.
    if (porAla) return dia + QStringLiteral(" AND O.A_ALA = :ALA");
    if (todas) return dia;
    return dia + QStringLiteral(" AND P.CODIGOCPS = :CODIGOCPS");
}

// The query is created once and lives as long as the object, because the report's closures hold a
// plain pointer to it. The orientation is fixed here.
TRelPassaPlantao::TRelPassaPlantao(bool vertical)
    : m_query(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)), m_vertical(vertical)
{
}

// Only describes the bands. The closures given to them run later, during layout, and read the row
// or the group data current at that moment.
void TRelPassaPlantao::monta(const relsql::Empresa& empresa)
{
    using namespace report;
    const bool vertical = m_vertical;
    // A new report replaces the one of the previous print, so bands do not pile up when the same
    // object prints again.
    m_relatorio = std::make_unique<Report>();
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Passagem de Plantão");
    r.setPage(Paper::A4, vertical ? Orientation::Portrait : Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(m_query.get());
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* q = m_query.get();
    // Returns a closure that looks the field up at each evaluation. A closed or empty query, an
    // unknown name and a null value give an empty text. The name is kept as a pointer, so it must
    // be a string literal or live as long.
    const auto campo = [q](const char* nome) {
        return [q, nome] {
            if (!q->active() || q->isEmpty()) return QString();
            const db::Field* f = q->findField(QLatin1String(nome));
            return f && !f->isNull() ? f->asString().trimmed() : QString();
        };
    };
    // Reads what carregaGrupo stored under that name; a name it did not store gives an empty text.
    const auto grupo = [this](const char* nome) { return [this, nome] { return m_grupo.value(QLatin1String(nome)); }; };

    // The company, the title and the reference day on every page.
    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 13);
    relsql::cabecalhoEmpresa(cab, L, empresa, QStringLiteral("E-mail..:"));
    // The lines under the company heading start here. The 13 added to the band's height hold the
    // title (7), the reference day (5) and 1 to spare.
    const double t0 = relsql::kAlturaCabecalhoEmpresa;
    cab.addLabel(0, t0, L, 7, QStringLiteral("Passagem de Plantão"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addLabel(L - 70, t0 + 7, 32, 5, QStringLiteral("Dia de Referência:"), negrito);
    cab.addExpression(L - 38, t0 + 7, 38, 5, [this] { return w_dataref; }).font = normal;

    // Each attendance: bed, patient, insurer, entries, diagnosis, physician
    // and the headings of its consultants. The notes come by time, so the
    // header repeats whenever the attendance changes.
    Band& g = r.addGroupHeader(30, [q] {
        // A change of this value starts a new header. Since the rows are ordered by time and not
        // by attendance, notes of attendances A, B and A again give three headers, the third
        // repeating the data of the first.
        const db::Field* f = q->active() && !q->isEmpty() ? q->findField(QStringLiteral("CODIGOCPS")) : nullptr;
        return f ? f->value() : QVariant();
    });
    // The header's expressions read m_grupo, so it has to be filled for the new attendance before
    // they are evaluated.
    g.beforePrint = [this](Band&) {
        carregaGrupo();
        return true;
    };
    g.addShape(0, 0.5, L, 0.3, ShapeType::HorizontalLine);
    g.addLabel(0, 1.5, 12, 4, QStringLiteral("Leito:"), negrito);
    // Ward and bed take the line (two names of up to forty letters each).
    g.addExpression(12, 1.5, L - 52, 4, grupo("LEITO")).font = negrito;
    g.addLabel(L - 38, 1.5, 16, 4, QStringLiteral("Paciente"), negrito);
    g.addExpression(L - 22, 1.5, 22, 4, grupo("CODIGOPAC")).setFont(normal).align = Align::Right;
    g.addLabel(0, 6, 12, 4, QStringLiteral("Nome"), negrito);
    g.addExpression(12, 6, L / 2 - 12, 4, grupo("NOMEPAC")).font = Font(QStringLiteral("Arial"), 9, true);
    g.addLabel(L / 2, 6, 18, 4, QStringLiteral("Convênio"), negrito);
    g.addExpression(L / 2 + 18, 6, L / 2 - 18, 4, grupo("NOMECONV")).font = normal;
    g.addLabel(0, 10.5, 14, 4, QStringLiteral("Entrada"), negrito);
    g.addLabel(14, 10.5, 14, 4, QStringLiteral("Hospital"), negrito);
    g.addExpression(28, 10.5, 22, 4, grupo("A_DATAFAT")).font = normal;
    g.addLabel(52, 10.5, 10, 4, QStringLiteral("Setor"), negrito);
    g.addExpression(62, 10.5, 32, 4, grupo("SETOR")).font = normal;
    g.addLabel(96, 10.5, 22, 4, QStringLiteral("Diagnósticos"), negrito);
    g.addLabel(118, 10.5, 8, 4, QStringLiteral("Cid"), negrito);
    g.addExpression(126, 10.5, 12, 4, grupo("A_CID")).font = normal;
    g.addLabel(140, 10.5, 18, 4, QStringLiteral("Descrição"), negrito);
    // The diagnosis in as many lines as it takes; the lines under it follow.
    g.autoStretch = true;
    g.addMemo(158, 10.5, L - 158, 4, grupo("DESCR")).font = normal;
    g.addLabel(0, 15, 32, 4, QStringLiteral("Médico Assistente:"), negrito);
    g.addExpression(32, 15, L - 32, 4, grupo("NOMEMED")).font = normal;
    g.addLabel(0, 20, L, 4.5, QStringLiteral("Profissionais Consultores"), negrito).background = QColor(0xDB, 0xDB, 0xDB);
    // The columns before the observation take 26 + 22 + 56 + 46 = 150, so it gets the rest of the
    // width, in either orientation. The detail band below uses the same positions and must change
    // together with these headings.
    const double wObs = L - 150;
    g.addLabel(0, 25, 26, 4, QStringLiteral("Data"), negrito);
    g.addLabel(26, 25, 22, 4, QStringLiteral("Cons."), negrito);
    g.addLabel(48, 25, 56, 4, QStringLiteral("Nome"), negrito);
    g.addLabel(104, 25, 46, 4, QStringLiteral("Especialidade"), negrito);
    g.addLabel(150, 25, wObs, 4, QStringLiteral("Observação"), negrito);

    // One note: the consultant and the physician's observation, then the
    // nursing note and what is pending, each as long as it is.
    Band& bdMedicosConsultores = r.addBand(BandType::Detail, 14);
    Band& det = bdMedicosConsultores;
    det.autoStretch = true;
    det.addExpression(0, 0.5, 26, 4, [q] {
        // Read apart from campo because the date needs its own format, down to the minute.
        const db::Field* f = q->active() && !q->isEmpty() ? q->findField(QStringLiteral("DATA")) : nullptr;
        return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yy hh:mm")) : QString();
    }).font = normal;
    det.addExpression(26, 0.5, 22, 4, campo("CRM")).font = normal;
    det.addExpression(48, 0.5, 56, 4, campo("PROFISSIONAL")).font = normal;
    det.addExpression(104, 0.5, 46, 4, campo("ESPECIALIDADE")).font = normal;
    det.addMemo(150, 0.5, wObs, 4, campo("OBSERVMED")).font = normal;
    det.addLabel(0, 5, 26, 4, vertical ? QStringLiteral("Obs. Enfermagem") : QStringLiteral("Obs. Enf."), negrito);
    // The nursing note and the pending text may be stored as rich text, so they are reduced to
    // plain text before printing. The closure takes its own copy of campo, since layout runs after
    // this method has returned and its locals are gone.
    det.addMemo(26, 5, L - 26, 4, [campo] { return text::plainTextOf(campo("OBSERVENF")()); }).font = normal;
    det.addLabel(0, 9.5, 26, 4, QStringLiteral("Pendência:"), negrito);
    det.addMemo(26, 9.5, L - 26, 4, [campo] { return text::plainTextOf(campo("PENDENCIA")()); }).font = normal;

    // The user who prints, up to a hundred letters, on a line of its own.
    Band& rod = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 58, 4, QStringLiteral("Tavrolin - Sistema de Atendimento Médico"), pequena);
    // In Qt's date formats the part between single quotes is literal; unquoted, letters of the
    // caption such as "a" would be read as format codes.
    rod.addSystemData(60, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(92, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(L - 70, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(L - 44, 1, 44, 4, QStringLiteral("xRelPassaPlantao"), pequena).align = Align::Right;
    rod.addExpression(0, 5.5, L, 4, [] { return NomeUsuarioLogado(); }).font = pequena;
}

// Fills m_grupo for the attendance of the query's current row, with one query for patient,
// physician, insurer and diagnosis and another for the bed. Runs once for each group header.
void TRelPassaPlantao::carregaGrupo()
{
    // Emptied first, so that a value the new attendance lacks prints blank instead of keeping the
    // one of the attendance before.
    m_grupo.clear();
    db::Query* q = m_query.get();
    if (!q->active() || q->isEmpty()) return;
    const QVariant cps = q->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    // Only the patient is required. Physician, insurer and diagnosis come by left joins, so an
    // attendance without one of them still gives its row. The aliases are the names the header
    // asks grupo for.
    a.setSql(QStringLiteral("SELECT C.CODIGOPAC, P.A_NOME AS NOMEPAC, M.A_NOME AS NOMEMED, V.A_NOME AS NOMECONV, C.A_DATAFAT, C.A_CID, D.DESCR "
                            "FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) "
                            "LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) LEFT JOIN CID D ON (D.CID10 = C.A_CID) WHERE C.CODIGOCPS = :C"));
    a.setParam(QStringLiteral("C"), cps);
    a.open();
    if (!a.isEmpty())
        for (int i = 0; i < a.fieldCount(); ++i) {
            const db::Field* f = a.field(i);
            // A null column is not stored, and grupo then returns an empty text for it.
            if (f->isNull()) continue;
            // The key is put in upper case to match the names used in monta. Date-time values keep
            // only the day; other types go in as trimmed text.
            m_grupo.insert(f->fieldName().toUpper(), f->value().typeId() == QMetaType::QDateTime ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                                                                                 : f->asString().trimmed());
        }
    // The newest bed period of the attendance: its ward and bed, and when it began.
    db::Query l(SGBD()->Fatura, SGBD()->TransFatura);
    // FIRST 1 takes the top row, so the descending order by day and hour is what makes it the
    // newest period. The fields are read below by position: 0 ward, 1 bed, 2 day, 3 hour.
    l.setSql(QStringLiteral("SELECT FIRST 1 AL.A_NOME AS ALA, LE.A_NOME AS LEITO, I.DATA, I.HORA FROM INTER4 I "
                            "INNER JOIN ALAS AL ON (AL.A_ALA = I.A_ALA) INNER JOIN LEITOS LE ON (LE.LEITO = I.LEITO) "
                            "WHERE I.CODIGOINT = :C ORDER BY I.DATA DESC, I.HORA DESC"));
    l.setParam(QStringLiteral("C"), cps);
    l.open();
    if (!l.isEmpty()) {
        // Ward and bed become one text: ward "Norte" and bed "12" print as "Norte / 12".
        m_grupo.insert(QStringLiteral("LEITO"), l.field(0)->asString().trimmed() + QStringLiteral(" / ") + l.field(1)->asString().trimmed());
        // A period without an hour still prints its day, with nothing after it.
        const QString hora = l.field(3)->isNull() ? QString() : l.field(3)->asDateTime().toString(QStringLiteral("hh:mm"));
        m_grupo.insert(QStringLiteral("SETOR"), l.field(2)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + hora);
    }
}

// Defaulted here, where the report and query types are complete, as their unique_ptr members need
// in order to delete them.
TRelPassaPlantao::~TRelPassaPlantao() = default;

// Chooses and reads the notes to print. The key is the ward's code with porAla, the attendance
// number when neither flag is set, and ignored when only todas is set. The last argument serves
// just to find the company for the heading. Must run before Documento.
void TRelPassaPlantao::Abre(const QDate& dia, bool porAla, bool todas, int chave, qint64 atendimento)
{
    m_empresa = impressao::empresaDoAtendimento(atendimento);
    // The object is used again for later prints, so the result of the one before is closed before
    // the SQL changes.
    m_query->close();
    // The ward is the one the patient lies in now (today's bed occupation).
    m_query->setSql(QStringList{
        QStringLiteral("SELECT P.INDICE, P.DATA, P.CODIGOCPS, PA.A_NOME AS PACIENTE, O.LEITO, AL.A_NOME AS ALA, M.A_NOME AS PROFISSIONAL, "
                       "P.CRM, E.NOME AS ESPECIALIDADE, P.OBSERVMED, P.OBSERVENF, P.PENDENCIA"),
        QStringLiteral("FROM PASSAPLANTAO P INNER JOIN CPS1 C ON (C.CODIGOCPS = P.CODIGOCPS) INNER JOIN PACIENTE PA ON (PA.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN OCUPLEITO2020(CURRENT_DATE, 'S') O ON (O.CODIGOCPS = P.CODIGOCPS) LEFT JOIN ALAS AL ON (AL.A_ALA = O.A_ALA)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.CODMEDICO) LEFT JOIN ESPECIALIDADE E ON (E.CODESP = P.ESPEC)"),
        Condicao(porAla, todas), QStringLiteral("ORDER BY P.DATA DESC")});
    // The day is a half-open range, from its midnight up to but excluding the next one: a note of
    // 23:59:59 is in, one of 00:00 the day after is out. No time of day has to be cut off in the
    // SQL.
    m_query->setParam(QStringLiteral("DE"), QDateTime(dia, QTime(0, 0)));
    m_query->setParam(QStringLiteral("ATE"), QDateTime(dia.addDays(1), QTime(0, 0)));
    // Follows the same order of choice as Condicao, so only a parameter the clause really contains
    // is bound.
    if (porAla) m_query->setParam(QStringLiteral("ALA"), chave);
    else if (!todas) m_query->setParam(QStringLiteral("CODIGOCPS"), chave);
    m_query->open();
    // Kept as text for the page header, which reads it during layout.
    w_dataref = QLocale().toString(dia, QLocale::ShortFormat);
}

// Builds the bands anew from the company found by Abre, returns the query to its first row and
// lays it out. The rewind lets a second call start again from the top.
report::Document TRelPassaPlantao::Documento()
{
    monta(m_empresa);
    m_query->first();
    return m_relatorio->layout();
}

}  // namespace passaplantao

// Builds the data set and its hooks first, then the controls bound to it, and last the links to
// the window's tabs. The signals leading to estado are connected only at the end, because estado
// touches the buttons, which must exist by then.
TPassagemPlantao::TPassagemPlantao(TCad_Enfermagem* janela, QWidget* parent) : QWidget(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("TabSheet3"));
    // Uses the window's own transaction, so the notes belong to the work the window commits. The
    // lookups and the report read through TransFatura instead.
    PassaPlantao = new db::DataSet(SGBD()->Fatura, janela->Transacao, this);
    PassaPlantao->setObjectName(QStringLiteral("PassaPlantao"));
    PassaPlantao->setSql(QStringList{kPassPlantColunas, QStringLiteral("where passaplantao.codigocps = :codigocps"),
                                     QStringLiteral("order by passaplantao.data"), QStringLiteral("desc")});
    // Re-reads one row by its key, with the joined names as well.
    PassaPlantao->setRefreshSql(kPassPlantColunas + QStringLiteral(" where passaplantao.INDICE = :INDICE"));
    QStringList colunas, valores, altera;
    // One pass feeds the three lists. For DATA it adds the column DATA, the value :DATA and the
    // assignment "DATA = :DATA", arg replacing both places of %1.
    for (const char* c : kPassPlantGravadas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        // The key stays out of the assignments: an update finds its row by INDICE and does not
        // change it.
        if (QLatin1String(c) != QLatin1String("INDICE")) altera << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    PassaPlantao->setInsertSql(
        QStringLiteral("insert into PassaPlantao (%1) values (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    PassaPlantao->setModifySql(QStringLiteral("update PassaPlantao set %1 where INDICE = :OLD_INDICE").arg(altera.join(QStringLiteral(", "))));
    PassaPlantao->setDeleteSql(QStringLiteral("delete from PassaPlantao where INDICE = :OLD_INDICE"));
    PassaPlantao->keyFields = QStringLiteral("INDICE");
    // The key is drawn when the row is saved, never guessed before.
    PassaPlantao->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PASSAPLANTAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    PassaPlantao->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yy hh:mm");
    // The validators bring what depends on a code: the physician's name, register and specialty
    // here, the specialty's name in the next one.
    PassaPlantao->addField(QStringLiteral("CODMEDICO"))->onValidate = [this](db::Field&) { validaMedico(); };
    PassaPlantao->addField(QStringLiteral("ESPEC"))->onValidate = [this](db::Field&) { validaEspecialidade(); };
    // Starting values of a new note. The clock is read once, so DATA and DATASINC1 hold the same
    // instant. USER1 marks the author, on whom regraDoAutor later decides.
    PassaPlantao->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", m_janela->w_Paciente()->text().trimmed().toInt());
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATA", agora);
        regra::poe(&ds, "DATASINC1", agora);
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
    };
    // The grid is editable, so a change can begin without a button. Asking for the right in the
    // hooks covers both ways.
    PassaPlantao->beforeInsert = [this](db::DataSet&) { exigeDireito("INCLUIR"); };
    // The right to change comes first; only a user who has it is then compared with the note's
    // author. Deletion below follows the same order.
    PassaPlantao->beforeEdit = [this](db::DataSet&) {
        exigeDireito("ALTERAR");
        regraDoAutor();
    };
    PassaPlantao->beforeDelete = [this](db::DataSet&) {
        exigeDireito("EXCLUIR");
        regraDoAutor();
    };
    PassaPlantao->beforePost = [this](db::DataSet&) { antesDeGravar(); };
    // After a save or delete the window commits its work and reads the list again on the same row.
    PassaPlantao->afterPost = [this](db::DataSet& ds) { m_janela->DrogasBalancoAfterPost(ds); };
    PassaPlantao->afterDelete = [this](db::DataSet& ds) { m_janela->DrogasBalancoAfterPost(ds); };
    xPassaPlantao = new db::DataSource(PassaPlantao, this);
    xPassaPlantao->setObjectName(QStringLiteral("xPassaPlantao"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(new QLabel(QStringLiteral("Médicos Consultores"), this));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(xPassaPlantao);
    DBGrid1->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 100},
                         {QStringLiteral("CODMEDICO"), QStringLiteral("Cod. Med."), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Nome Prof."), 200},
                         {QStringLiteral("CRM"), QStringLiteral("Cremeb"), 70},
                         {QStringLiteral("ESPEC"), QStringLiteral("Cod. Espec."), 70},
                         {QStringLiteral("NOME"), QStringLiteral("Especialidade"), 180},
                         {QStringLiteral("OBSERVMED"), QStringLiteral("Observação Médica"), 400}});
    DBGrid1->setEditable(true);
    // These three are filled from the physician or the specialty chosen, so they are not typed.
    for (const char* c : {"A_NOME", "NOME", "CRM"}) DBGrid1->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor lupa;
    lupa.lookup = true;
    lupa.letters = false;
    DBGrid1->setFieldEditor(QStringLiteral("CODMEDICO"), lupa);
    DBGrid1->setFieldEditor(QStringLiteral("ESPEC"), lupa);
    // The lookup may come without a field, and then nothing happens. The name goes in upper case
    // because the handler compares it with upper-case names.
    DBGrid1->onLookup = [this](db::Field* f, int, const QString&) {
        if (f) ui::runGuarded([this, f] { DBGrid1EditButtonClick(f->fieldName().toUpper()); });
    };
    v->addWidget(DBGrid1, 2);
    // Adds a caption and an editor bound to one field of the current row. Returns the editor so
    // that the pending items can also get the window's event filter.
    const auto memo = [&](const QString& titulo, const char* nome, const char* campo) {
        v->addWidget(new QLabel(titulo, this));
        auto* m = new ui::DBRichEdit(xPassaPlantao, QLatin1String(campo), this);
        m->setObjectName(QLatin1String(nome));
        m->setPlainField(true);
        // Formatted text that is pasted enters as plain text.
        m->setAcceptRichText(false);
        v->addWidget(m, 1);
        return m;
    };
    memo(QStringLiteral("Observações"), "DBMemo2", "OBSERVENF");
    // F1 in the pending items: the professional's phrases, as in the evolutions.
    memo(QStringLiteral("Pendências"), "DBMemo1", "PENDENCIA")->installEventFilter(janela);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("Panel14"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    // Creates a button, stores it in the member passed by reference and connects its click. The
    // action is captured by value, as the click comes long after this constructor's locals are
    // gone.
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QString& dica, void (TPassagemPlantao::*acao)()) {
        b = new QPushButton(texto, barra);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, acao] { (this->*acao)(); }));
    };
    botao(Incluir2, "Incluir2", QStringLiteral("Incluir"), QStringLiteral("Incluir"), &TPassagemPlantao::Incluir2Click);
    botao(Gravar2, "Gravar2", QStringLiteral("Gravar"), QStringLiteral("Gravar"), &TPassagemPlantao::Gravar2Click);
    botao(Cancelar2, "Cancelar2", QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), &TPassagemPlantao::Cancelar2Click);
    botao(Alterar2, "Alterar2", QStringLiteral("Alterar"), QStringLiteral("Alterar"), &TPassagemPlantao::Alterar2Click);
    botao(Excluir2, "Excluir2", QStringLiteral("Excluir"), QStringLiteral("Excluir Registro"), &TPassagemPlantao::Excluir2Click);
    botao(BitBtn13, "BitBtn13", QStringLiteral("Imprimir"), QStringLiteral("Imprimir Passagem de Plantão"), &TPassagemPlantao::BitBtn13Click);
    h->addWidget(new QLabel(QStringLiteral("Data de Referência"), barra));
    // The day to print, today at first. It does not filter the list on the page.
    w_Data1 = new QDateEdit(QDate::currentDate(), barra);
    w_Data1->setObjectName(QStringLiteral("w_Data1"));
    w_Data1->setCalendarPopup(true);
    w_Data1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    h->addWidget(w_Data1);
    CheckBox7 = new QCheckBox(QStringLiteral("Todas"), barra);
    CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
    CheckBox7->setToolTip(QStringLiteral("Todas as passagens"));
    h->addWidget(CheckBox7);
    cbAla = new QCheckBox(QStringLiteral("Por Ala"), barra);
    cbAla->setObjectName(QStringLiteral("cbAla"));
    cbAla->setToolTip(QStringLiteral("Todas as passagens por ALA"));
    h->addWidget(cbAla);
    // The clicked signal comes from the user's action and not from setChecked in code.
    connect(cbAla, &QCheckBox::clicked, this, ui::guarded([this] { cbAlaClick(); }));
    w_Ala = new QComboBox(barra);
    w_Ala->setObjectName(QStringLiteral("w_Ala"));
    w_Ala->setMinimumWidth(180);
    // Shown by cbAlaClick only while "Por Ala" is ticked.
    w_Ala->hide();
    h->addWidget(w_Ala);
    w_VerticalPP = new QCheckBox(QStringLiteral("Na Vertical"), barra);
    w_VerticalPP->setObjectName(QStringLiteral("w_VerticalPP"));
    w_VerticalPP->setToolTip(QStringLiteral("Na Vertical"));
    w_VerticalPP->setChecked(true);
    h->addWidget(w_VerticalPP);
    h->addStretch();
    v->addWidget(barra);

    // An empty text means that nothing was chosen. The code is read before the lookup is released
    // with deleteLater.
    escolheMedico = [this] {
        auto* c = new TConsulta(this);
        const int r = c->ShowMedicos();
        const QString codigo = r == TConsulta::Escolheu ? QString::number(c->A_Medicos()) : QString();
        c->deleteLater();
        return codigo;
    };
    // Same contract as escolheMedico, but the code is kept as the text the lookup gives, since
    // ESPEC is handled as text.
    escolheEspecialidade = [this] {
        auto* c = new TConsulta(this);
        const int r = c->ShowEspecialidade();
        const QString codigo = r == TConsulta::Escolheu ? c->propriedade(QStringLiteral("Especialidade")).toString().trimmed() : QString();
        c->deleteLater();
        return codigo;
    };
    mostra = [this](const report::Document& d) { report::preview(d, this); };
    // The sub-page of the nursing page, after the annotations: read while shown, for the attendance in the header.
    QTabWidget* abas = janela->pagina("TabEnfermagem2");
    // Takes the place just after the annotations: if they are at index 2, this page goes to 3. The
    // tab widget becomes the page's parent.
    abas->insertTab(abas->indexOf(janela->controle<QWidget>("TabAnotacaoEnf")) + 1, this, QStringLiteral("Passagem Plantão"));
    // The inner tab can be the current one while the outer tabs show another page, so both levels
    // are compared before the list is opened.
    const auto segue = [this, abas] {
        ui::runGuarded([this, abas] {
            if (abas->currentWidget() == this && m_janela->pagina("PageControl1")->currentWidget() == m_janela->controle<QWidget>("TabEnfermagem"))
                abre();
            else
                fecha();
        });
    };
    connect(abas, &QTabWidget::currentChanged, this, segue);
    connect(janela->pagina("PageControl1"), &QTabWidget::currentChanged, this, segue);
    // A number entered in the header leads here too, so the list follows the new attendance.
    connect(janela->w_Paciente(), &QLineEdit::editingFinished, this, segue);
    // The buttons depend on the editing state and on there being a row, hence the two signals.
    connect(xPassaPlantao, &db::DataSource::stateChanged, this, [this] { estado(); });
    connect(xPassaPlantao, &db::DataSource::recordChanged, this, [this] { estado(); });
    // The list is still closed at this point, so the first call disables the six buttons that
    // estado governs.
    estado();
}

// Ends a pending edit without calling back into the page or the window.
TPassagemPlantao::~TPassagemPlantao()
{
    // The children, buttons among them, are deleted after this body, so state changes must no
    // longer reach estado.
    if (xPassaPlantao) xPassaPlantao->disconnect(this);
    // With these hooks cleared, the teardown cannot start the window's commit and re-reading.
    PassaPlantao->afterPost = nullptr;
    PassaPlantao->afterDelete = nullptr;
    // An exception leaving a destructor would end the program, so a failing cancel is swallowed.
    try {
        if (PassaPlantao->state() == db::State::Insert || PassaPlantao->state() == db::State::Edit) PassaPlantao->cancel();
    } catch (...) {
    }
}

// Reads the notes of the attendance in the header. The list is closed first, so that the new
// number takes effect even if it was open; with an empty header it stays closed and estado turns
// the buttons off.
void TPassagemPlantao::abre()
{
    const QString numero = m_janela->w_Paciente()->text().trimmed();
    PassaPlantao->close();
    if (!numero.isEmpty()) {
        PassaPlantao->setParam(QStringLiteral("codigocps"), numero.toLongLong());
        PassaPlantao->open();
    }
    estado();
}

// A row being inserted or changed keeps the list open, so that moving to another page does not
// close it over unsaved typing.
void TPassagemPlantao::fecha()
{
    if (PassaPlantao->state() == db::State::Insert || PassaPlantao->state() == db::State::Edit) return;
    PassaPlantao->close();
    estado();
}

// Sets the buttons from the data set's state. While a note is edited only Gravar and Cancelar are
// on; an open list with no rows allows only Incluir, and a closed one none. The right is asked
// last, so no lookup is made when the state already rules the button out.
void TPassagemPlantao::estado()
{
    const bool aberto = PassaPlantao->active();
    const bool editando = aberto && (PassaPlantao->state() == db::State::Insert || PassaPlantao->state() == db::State::Edit);
    const bool comLinha = aberto && !PassaPlantao->isEmpty();
    Incluir2->setEnabled(aberto && !editando && DireitoPrograma(QLatin1String(kPassPlantProgramas), "INCLUIR"));
    Alterar2->setEnabled(comLinha && !editando && DireitoPrograma(QLatin1String(kPassPlantProgramas), "ALTERAR"));
    Excluir2->setEnabled(comLinha && !editando && DireitoPrograma(QLatin1String(kPassPlantProgramas), "EXCLUIR"));
    Gravar2->setEnabled(editando);
    Cancelar2->setEnabled(editando);
}

// Returns quietly when the user holds the right; otherwise warns and aborts, which is what stops
// the operation whose hook called it.
void TPassagemPlantao::exigeDireito(const char* coluna)
{
    if (DireitoPrograma(QLatin1String(kPassPlantProgramas), coluna)) return;
    const QString c = QLatin1String(coluna);
    // A column other than INCLUIR or EXCLUIR gets the refusal for a change.
    ui::warning(ui::RecordWindow::refusal(c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change));
    db::abort();
}

// Only the author in USER1 may change or delete a note. The codes are compared as trimmed text: a
// note by "12" opens for user "12" and is refused to user "7". A note without an author is refused
// to a user who has a code.
void TPassagemPlantao::regraDoAutor()
{
    const QString autor = regra::tx(PassaPlantao, "USER1").trimmed();
    const QString eu = Sessao().UsuarioEmUso.trimmed();
    if (autor == eu) return;
    // The names are looked up only for the message; a code not found gives an empty name.
    const auto nome = [](const QString& codigo) {
        auto u = passPlantLe(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CHAVE"), codigo.toInt());
        return u ? regra::tx(u.get(), "A_NOME").trimmed() : QString();
    };
    ui::information(QStringLiteral("Atenção! Esse Registro não foi feito por você ") + nome(eu) + QStringLiteral("\r") +
                    QStringLiteral("Esse Registro foi feito pelo usuário ") + nome(autor) + QStringLiteral("\r") +
                    QStringLiteral("Impossivel Alterar (4)"));
    db::abort();
}

// Runs before each save. Without the password the save is aborted and the row stays as it was
// typed.
void TPassagemPlantao::antesDeGravar()
{
    if (!m_janela->SolicitaSenha()) db::abort();
    // Read after the password question, so the user recorded is the one in the session once it has
    // been answered.
    const int eu = Sessao().UsuarioEmUso.toInt();
    // An author already present is not overwritten; the user then goes to USER2. As a new note
    // gets its author on insertion, its first save by user 7 stores 7 in both fields.
    if (regra::campo(PassaPlantao, "USER1")->isNull()) regra::poe(PassaPlantao, "USER1", eu);
    else regra::poe(PassaPlantao, "USER2", eu);
}

// Brings name, register and usual specialty of the physician typed or chosen. A null or unknown
// code clears the three and is not itself refused, so values of the physician before do not
// remain.
void TPassagemPlantao::validaMedico()
{
    db::Field* f = regra::campo(PassaPlantao, "CODMEDICO");
    auto m = f->isNull() ? nullptr
                         : passPlantLe(QStringLiteral("SELECT A_NOME, A_CREMEB, ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :CHAVE"), f->asInteger());
    regra::poe(PassaPlantao, "A_NOME", m ? QVariant(regra::tx(m.get(), "A_NOME").trimmed()) : QVariant());
    regra::poe(PassaPlantao, "CRM", m ? QVariant(regra::tx(m.get(), "A_CREMEB").trimmed()) : QVariant());
    const QString espec = m ? regra::tx(m.get(), "ESPECIAL").trimmed() : QString();
    // A blank specialty is written as null. Only validaEspecialidade writes NOME, so the
    // specialty's name depends on this field's validation.
    regra::poe(PassaPlantao, "ESPEC", espec.isEmpty() ? QVariant() : QVariant(espec));
}

// Brings the specialty's name for its code, compared as trimmed text; a null or unknown code
// clears the name.
void TPassagemPlantao::validaEspecialidade()
{
    db::Field* f = regra::campo(PassaPlantao, "ESPEC");
    auto e = f->isNull() ? nullptr : passPlantLe(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :CHAVE"), f->asString().trimmed());
    regra::poe(PassaPlantao, "NOME", e ? QVariant(regra::tx(e.get(), "NOME").trimmed()) : QVariant());
}

// Works only on an open list. The hooks then check the right and fill in the attendance, the time
// and the author.
void TPassagemPlantao::Incluir2Click()
{
    if (!PassaPlantao->active()) return;
    PassaPlantao->append();
}

// Needs a row to change; right and authorship are checked by beforeEdit.
void TPassagemPlantao::Alterar2Click()
{
    if (!PassaPlantao->active() || PassaPlantao->isEmpty()) return;
    PassaPlantao->edit();
}

// Saves the note being edited and does nothing outside insertion or change.
void TPassagemPlantao::Gravar2Click()
{
    if (PassaPlantao->state() != db::State::Insert && PassaPlantao->state() != db::State::Edit) return;
    // Text still held by an editor has not reached the row yet; without this step the post would
    // leave it out.
    for (auto* m : findChildren<ui::DBRichEdit*>())
        if (m->isPending()) m->commit();
    PassaPlantao->post();
}

void TPassagemPlantao::Cancelar2Click()
{
    if (PassaPlantao->state() == db::State::Insert || PassaPlantao->state() == db::State::Edit) PassaPlantao->cancel();
}

// The question comes first; right and authorship are checked afterwards, when remove runs
// beforeDelete.
void TPassagemPlantao::Excluir2Click()
{
    if (!PassaPlantao->active() || PassaPlantao->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    PassaPlantao->remove();
}

// Opens the lookup of the column and writes the code chosen; other columns are ignored. The
// dependent names come from the field's validator, as for a typed code.
void TPassagemPlantao::DBGrid1EditButtonClick(const QString& coluna)
{
    const bool medico = coluna == QLatin1String("CODMEDICO");
    if (!medico && coluna != QLatin1String("ESPEC")) return;
    const QString codigo = medico ? escolheMedico() : escolheEspecialidade();
    // Leaving the lookup without a choice keeps the row untouched and does not start an edit.
    if (codigo.isEmpty()) return;
    // A row only being read has to enter editing before it can take the code, which also runs the
    // checks of right and author. A row already being inserted or changed goes on as it is.
    if (PassaPlantao->state() == db::State::Browse) PassaPlantao->edit();
    if (medico) regra::poe(PassaPlantao, "CODMEDICO", codigo.toInt());
    else regra::poe(PassaPlantao, "ESPEC", codigo);
}

// Shows or hides the ward list and fills it the first time. Later clicks find it filled and keep
// the ward already chosen.
void TPassagemPlantao::cbAlaClick()
{
    w_Ala->setVisible(cbAla->isChecked());
    if (w_Ala->count() > 0) return;
    db::Query alas(SGBD()->Fatura, SGBD()->TransFatura);
    // IS DISTINCT FROM also keeps wards whose ATIVO is null; a plain "<>" would drop them.
    alas.setSql(QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS WHERE ATIVO IS DISTINCT FROM 'N' ORDER BY A_NOME"));
    alas.open();
    // The ward's code goes along as the item's data, which is what the print button reads.
    for (alas.first(); !alas.eof(); alas.next()) w_Ala->addItem(regra::tx(&alas, "A_NOME").trimmed(), regra::inteiro(&alas, "A_ALA"));
    // Qt selects the first item added to an empty combo; undoing that makes the user choose, as
    // the print button demands.
    w_Ala->setCurrentIndex(-1);
}

// Prints by ward, for the whole day or for the attendance in the header, ward first if both boxes
// are ticked.
void TPassagemPlantao::BitBtn13Click()
{
    BitBtn13->setEnabled(false);
    // Its destructor enables the button again on each way out: the normal end, the early return
    // for want of a ward and an exception.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{BitBtn13};
    const bool vertical = w_VerticalPP->isChecked();
    // A reference to the member itself, so the report created on the first print in this
    // orientation is kept for the next ones.
    auto& rel = vertical ? m_vertical : m_horizontal;
    if (!rel) rel = std::make_unique<passaplantao::TRelPassaPlantao>(vertical);
    const bool porAla = cbAla->isChecked();
    // Stays 0 when only "Todas" is ticked; Abre does not bind it in that case.
    int chave = 0;
    if (porAla) {
        if (w_Ala->currentIndex() < 0) return ui::warning(QStringLiteral("Escolha a Ala."));
        chave = w_Ala->currentData().toInt();
    } else if (!CheckBox7->isChecked()) {
        chave = m_janela->w_Paciente()->text().trimmed().toInt();
    }
    // The attendance in the header is passed in the three modes, because the company heading is
    // taken from it even when the notes are of other patients.
    rel->Abre(w_Data1->date(), porAla, CheckBox7->isChecked(), chave, m_janela->w_Paciente()->text().trimmed().toLongLong());
    mostra(rel->Documento());
}
