/*
 * Gathers a patient's past from several tables into lines of plain text and shows them in one text
 * box. LoadProntuario drives it: it selects the attendances, newest first, and for each one joins
 * the header, the clinical texts, the requested exams, the eye examination and the surgical
 * bulletins, then appends the registry anamnesis and the running record. The free functions do the
 * separate readings, each with its own query, and return lines without touching the widget. Rich
 * text is reduced to plain text before it is tested for emptiness, so formatting without words
 * counts as empty.
 */
#include "physician_record/ListaProntuario.h"

#include <QtCore/QList>
#include <QtCore/QMultiHash>
#include <QtCore/QVariant>
#include <utility>
#include <QtGui/QTextCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "ui_ListaProntuario.h"

namespace {

// Trimming lets callers use isEmpty to decide whether a label is printed at all.
QString listaProntuarioPlano(db::Query& q, const char* campo) { return text::plainTextOf(regra::tx(&q, campo)).trimmed(); }

}  // namespace

QString CabecalhoAtendimentoProntuario(const QDateTime& data, const QString& cid, qlonglong codigo, qlonglong dicom)
{
    QString quando = data.date().toString(QStringLiteral("dd/MM/yyyy"));
    // Midnight is taken as no time given: 5 March 2024 at 14:30 reads "Data:05/03/2024 14:30", and
    // at 00:00 just "Data:05/03/2024".
    if (data.time().isValid() && data.time() != QTime(0, 0)) quando += data.time().toString(QStringLiteral(" hh:mm"));
    QString linha = QStringLiteral("Data:") + quando + QStringLiteral(" CID: ") + cid + QStringLiteral(" Atendimento nº ") + QString::number(codigo);
    if (dicom > 0) linha += QStringLiteral(" DICOM: ") + QString::number(dicom);
    return linha;
}

QString ExameProntuario(const QString& procedimento)
{
    if (procedimento.isEmpty()) return {};
    // At most 100 characters survive, the first one and the 99 after it; "HEMOGRAMA COMPLETO"
    // becomes "Hemograma completo".
    return (procedimento.left(1) + procedimento.mid(1, 99).toLower()).trimmed();
}

// Cuts by character count, not at word ends: with a width of 78, a line of 200 characters gives
// pieces of 78, 78 and 44. Empty lines are kept, and an empty text gives one empty line. largura
// must be above zero, since it is the step of the cutting loop.
QStringList QuebraLinhasProntuario(const QString& texto, int largura)
{
    QStringList linhas;
    QString t = texto;
    // The pair is replaced before the single carriage return; the other way round, each "\r\n"
    // would become two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& linha : t.split(QLatin1Char('\n'))) {
        if (linha.size() <= largura) {
            linhas << linha;
            continue;
        }
        for (int i = 0; i < linha.size(); i += largura) linhas << linha.mid(i, largura);
    }
    return linhas;
}

ExamesProntuario LeExamesProntuario(qlonglong codigocps, qlonglong marcacao)
{
    ExamesProntuario r;
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    e.setSql(QStringLiteral("SELECT PROCEDIMENTO, DICOM FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA"));
    e.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    for (e.open(); !e.eof(); e.next()) {
        // The list is still empty only on the first row, so this test has to run before the line
        // is appended. A study on a later request is not looked at.
        if (r.linhas.isEmpty()) r.dicom = e.field(1)->asInteger();
        // The label is 19 characters long, and the 19 spaces on later rows line their exams up
        // under the first one.
        r.linhas << (r.linhas.isEmpty() ? QStringLiteral("Exame Compl.......:") : QString(19, QLatin1Char(' '))) +
                        ExameProntuario(e.field(0)->asString());
    }
    // The appointment's study is only a fallback, read when the first request gave no positive
    // number and the attendance has an appointment.
    if (r.dicom <= 0 && marcacao > 0) {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT DICOM FROM MARCACAO WHERE DICOM IS NOT NULL AND NUMERO = :NUMERO"));
        m.setParam(QStringLiteral("NUMERO"), marcacao);
        m.open();
        if (!m.isEmpty()) r.dicom = m.field(0)->asInteger();
    }
    return r;
}

QStringList AnamneseProntuario(qlonglong codigopac)
{
    db::Query p(SGBD()->Fatura, SGBD()->TransFatura);
    p.setSql(QStringLiteral("SELECT ANAMNESE FROM PACIENTE WHERE ANAMNESE IS NOT NULL AND CODIGOPAC = :CODIGOPAC"));
    p.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    p.open();
    if (p.isEmpty()) return {};
    const QString anamnese = text::plainTextOf(p.field(0)->asString());
    // The trimmed copy serves the emptiness test only; the text that is broken into lines keeps
    // its leading and trailing blanks.
    return anamnese.trimmed().isEmpty() ? QStringList() : QuebraLinhasProntuario(anamnese);
}

QStringList ExameOftalmoProntuario(qlonglong codigocps)
{
    db::Query o(SGBD()->Fatura, SGBD()->TransFatura);
    o.setSql(QStringList{QStringLiteral("SELECT * FROM CPSOFTALMO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    o.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    o.open();
    if (o.isEmpty()) return {};
    // Holds the query by reference and reads its current row, the first one, so it is usable only
    // while o is open in this function. Once a row exists all eight lines are returned, whatever
    // its fields hold.
    const auto c = [&o](const char* campo, int largura) { return core::CompletaEspacos(regra::tx(&o, campo), largura); };
    return {QStringLiteral("Exame Oftalmologico:"),
            QStringLiteral("Acuidade visual s/c - (OD) : 20/") + c("ACUIDADEOD", 20) + QStringLiteral("  (OE): 20/") + c("ACUIDADEOE", 20),
            QStringLiteral("Acuidade visual c/c - (OD) : 20/") + c("ACUIDADEOD1", 20) + QStringLiteral("  (OE): 20/") + c("ACUIDADEOE1", 20),
            QStringLiteral("Tonometria         -  (OD) :") + c("TONOMETRIAOD", 20) + QStringLiteral("  (OE): ") + c("TONOMETRIAOE", 20),
            QStringLiteral("Refração:"),
            QStringLiteral("OD: Esfera: ") + c("REFRACAOOD", 10) + QStringLiteral(" Clilindo: ") + c("REFRACAOCILOD", 10) +
                QStringLiteral(" Eixo: ") + c("REFRACAOEIXOOD", 10),
            QStringLiteral("OE: Esfera: ") + c("REFRACAOOE", 10) + QStringLiteral(" Clilindo: ") + c("REFRACAOCILOE", 10) +
                QStringLiteral(" Eixo: ") + c("REFRACAOEIXOOE", 10),
            QStringLiteral("Add.......: ") + c("ADICIONAL", 10)};
}

// Reads the bulletins of all the patient's attendances in one query, so that LoadProntuario can
// look them up by attendance without a query for each. NOTASALA1 is tied to the patient through
// CPS1; the left joins keep a bulletin whose surgeon or treatment is not registered.
QMultiHash<qlonglong, QStringList> BoletinsProntuario(qlonglong codigopac)
{
    QMultiHash<qlonglong, QStringList> boletins;
    db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
    n.setSql(QStringList{
        QStringLiteral("SELECT NotaSala1.DATA, NotaSala1.RESUMOMEDICO, NotaSala1.NUMERO, NotaSala1.TRATAMENTO, NotaSala1.Resumoanest, "
                       "NotaSALA1.TIPOANEST, NotaSala1.CODIGOINT, NotaSala1.CIRURGIAO, Tratamento.NOME, CPS1.CODIGOPAC, "
                       "Medicos.A_NOME AS NOMEMEDICO"),
        QStringLiteral("FROM NOTASALA1"), QStringLiteral("INNER JOIN CPS1 cps1 ON ( CPS1.CODIGOCPS = NotaSala1.CODIGOINT )"),
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON ( Medicos.A_MEDICOS = NotaSala1.CIRURGIAO )"),
        QStringLiteral("LEFT JOIN TRATAMENTO Tratamento ON ( Tratamento.TRATAMENTO = NotaSala1.TRATAMENTO )"),
        QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY NotaSala1.DATA DESC, NotaSala1.NUMERO DESC")});
    n.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    const QString regua(48, QLatin1Char('='));
    // The rows wait here because the hash needs them in reverse. If one attendance has bulletin A
    // and an older B, the list holds A, B, the loop below inserts B and then A, and values()
    // returns A, B.
    QList<std::pair<qlonglong, QStringList>> ordem;
    for (n.open(); !n.eof(); n.next()) {
        const qlonglong atendimento = regra::campo(&n, "CODIGOINT")->asInteger();
        QStringList b{QStringLiteral("BOLETIM CIRURGICO  Data: ") + regra::data(&n, "DATA").date().toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" CPS: ") + QString::number(atendimento),
                      regua, QStringLiteral("Cirurgica/Procedimento: ") + regra::tx(&n, "NOME"),
                      QStringLiteral("Cirurgião.............: ") + regra::tx(&n, "NOMEMEDICO"),
                      QStringLiteral("Relatório Médico......:") + listaProntuarioPlano(n, "RESUMOMEDICO"), regua};
        const QString anestesia = listaProntuarioPlano(n, "RESUMOANEST");
        if (!anestesia.isEmpty()) b << QStringLiteral("Relatório Anestésico..:") + anestesia << regua;
        b << QString();
        ordem.append({atendimento, b});
    }
    // A multi-hash gives a key's values newest inserted first: kept newest first.
    for (auto it = ordem.crbegin(); it != ordem.crend(); ++it) boletins.insert(it->first, it->second);
    return boletins;
}

QStringList EspecialidadesProfissional(int medico)
{
    QStringList especialidades;
    db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
    e.setSql(QStringLiteral("SELECT ESPECIALIDADE FROM DEFPROF1 WHERE A_MEDICOS = :MEDICO"));
    e.setParam(QStringLiteral("MEDICO"), medico);
    for (e.open(); !e.eof(); e.next())
        if (!e.field(0)->asString().trimmed().isEmpty()) especialidades << e.field(0)->asString().trimmed();
    return especialidades;
}

// Rows come grouped by professional rather than by date. The SQL drops rows where both texts are
// null, and the tests in the loop drop texts that are blank once the formatting is gone. One row
// can give both an anamnesis and an evolution, each under its own dated line.
QStringList EvolucoesProntuario(qlonglong codigopac)
{
    QStringList linhas;
    db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
    r.setSql(QStringList{QStringLiteral("SELECT * FROM CPSAMEV"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC AND ((EVOLUCAO IS NOT NULL) OR (ANAMENESE IS NOT NULL))"),
                         QStringLiteral("ORDER BY MEDICO"), QStringLiteral("ASC")});
    r.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    for (r.open(); !r.eof(); r.next()) {
        const QString data = regra::data(&r, "DATA").date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString anamnese = listaProntuarioPlano(r, "ANAMENESE");
        if (!anamnese.isEmpty()) linhas << QStringLiteral("Anamnese em: ") + data << anamnese;
        const QString evolucao = listaProntuarioPlano(r, "EVOLUCAO");
        if (!evolucao.isEmpty()) linhas << QStringLiteral("Evoluido em: ") + data << evolucao;
    }
    return linhas;
}

TfrProntuario::TfrProntuario(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrProntuario>())
{
    m_ui->setupUi(this);
}

// Defined here and not in the header because unique_ptr needs the complete Ui::TfrProntuario to
// delete it, and the header only declares that type.
TfrProntuario::~TfrProntuario() = default;

QCheckBox* TfrProntuario::cbSoEspecialidade() const { return m_ui->cbSoEspecialidade; }
QPlainTextEdit* TfrProntuario::w_ObsTotal() const { return m_ui->w_ObsTotal; }

void TfrProntuario::FrameEnter()
{
    if (Dados()) ui::paintTitle(m_ui->Panel17, Dados()->CorTitulo);
}

void TfrProntuario::LoadProntuario(const QString& codigopac)
{
    bool ok = false;
    const qlonglong paciente = codigopac.trimmed().toLongLong(&ok);
    // The box is emptied before the code is checked, so an invalid or missing patient shows an
    // empty box and not the previous patient's history. It stays hidden until the new text is in
    // place.
    m_ui->w_ObsTotal->hide();
    m_ui->w_ObsTotal->clear();
    if (!ok || paciente <= 0) {
        m_ui->w_ObsTotal->show();
        return;
    }
    TSGBD& s = *SGBD();

    // The selection: the patient's attendances, or those of the specialties
    // of the logged-in professional.
    const QStringList especialidades =
        m_ui->cbSoEspecialidade->isChecked() ? EspecialidadesProfissional(Dados()->medicoatualsistema.trimmed().toInt()) : QStringList();
    db::Query a(s.Fatura, s.TransFatura);
    QString onde = QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC");
    // An empty list means no filter. That is the case with the box unchecked, and also when the
    // professional has no specialty registered; both show all the attendances the query finds.
    if (!especialidades.isEmpty()) {
        QStringList marcas;
        // The specialties enter the SQL as parameters, not as text: two of them give "IN (:E0,
        // :E1)", and the loop after setSql fills E0 and E1 in the same order.
        for (int i = 0; i < especialidades.size(); ++i) marcas << QStringLiteral(":E%1").arg(i);
        onde += QStringLiteral(" AND CPS1.ESPECIALIDADE IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The inner join needs a registered professional in MEDRESP; an attendance without one does
    // not appear, nor do the bulletins looked up through it.
    a.setSql(QStringList{
        QStringLiteral("SELECT CPS1.DIAGNOSTICO, CPS1.EXAME, CPS1.CODIGOCPS, CPS1.ATENDIMENTO, CPS1.TRATAMENTO, CPS1.ANTECEDENTE, "
                       "CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.A_CID, MEDICOS.A_NOME MEDICO, CPS1.MARCACAO"),
        QStringLiteral("FROM CPS1 CPS1"), QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), onde,
        QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC, CPS1.A_HORA"), QStringLiteral("DESC")});
    a.setParam(QStringLiteral("CODIGOPAC"), paciente);
    for (int i = 0; i < especialidades.size(); ++i) a.setParam(QStringLiteral("E%1").arg(i), especialidades.at(i));

    // Each surgical bulletin follows the block of its own attendance.
    const QMultiHash<qlonglong, QStringList> boletins = BoletinsProntuario(paciente);
    QStringList linhas;
    for (a.open(); !a.eof(); a.next()) {
        const qlonglong codigo = regra::campo(&a, "CODIGOCPS")->asInteger();
        const ExamesProntuario exames = LeExamesProntuario(codigo, regra::campo(&a, "MARCACAO")->asInteger());
        QDateTime data = regra::data(&a, "A_DATAFAT");
        const QDateTime hora = regra::data(&a, "A_HORA");
        // Day and time are stored in separate columns and are joined here for the header. Without
        // a valid time the date keeps its own, and the header omits that if it is midnight.
        if (data.isValid() && hora.isValid()) data.setTime(hora.time());
        linhas << CabecalhoAtendimentoProntuario(data, regra::tx(&a, "A_CID"), codigo, exames.dicom);
        linhas << QString(65, QLatin1Char('-'));
        linhas << QStringLiteral("Médico............:") + regra::tx(&a, "MEDICO");
        // Adds a labelled line only when the field has text, so an unfilled section leaves no bare
        // label. It reads the row a stands on and appends to linhas, so the order of the calls
        // below is the order on screen.
        const auto texto = [&](const char* rotulo, const char* campo) {
            const QString t = listaProntuarioPlano(a, campo);
            if (!t.isEmpty()) linhas << QString::fromUtf8(rotulo) + t;
        };
        texto("Queixas...........:", "ATENDIMENTO");
        texto("Exame Físico......:", "EXAME");
        texto("Antecedente.......:", "ANTECEDENTE");
        linhas << exames.linhas;
        texto("Diagnóstico.......:", "DIAGNOSTICO");
        texto("Tratamento........:", "TRATAMENTO");
        linhas << QStringLiteral(" ");
        if (const QStringList olhos = ExameOftalmoProntuario(codigo); !olhos.isEmpty()) linhas << olhos << QStringLiteral(" ");
        // values() of an attendance without bulletins is empty, so nothing is added for it.
        for (const QStringList& b : boletins.values(codigo)) linhas << b;
    }

    // The patient's own anamnesis, in lines the text box shows whole.
    linhas << AnamneseProntuario(paciente);
    // These two readings depend on the patient alone; the specialty filter above does not narrow
    // them.
    linhas << EvolucoesProntuario(paciente);
    m_ui->w_ObsTotal->setPlainText(linhas.join(QLatin1Char('\n')));
    // Back to the top, where the newest attendance stands.
    m_ui->w_ObsTotal->moveCursor(QTextCursor::Start);
    m_ui->w_ObsTotal->show();
    m_ui->w_ObsTotal->setFocus();
}
