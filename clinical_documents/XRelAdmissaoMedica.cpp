/*
 * Lays out the print of one admission note, in portrait or, for the QZ record, in landscape, from
 * one set of band-building code. The constructor creates the two queries and the bands once. The
 * bands hold functions instead of values, so the data is read only while the report is being laid
 * out. Documento() therefore works out the code captions and reopens the patient before it starts
 * the layout. During the layout the closing band looks up the physician and, in the QZ form,
 * records the signing pages. The company dataset is shared, so the row moved for a print is put
 * back afterwards.
 */
#include "clinical_documents/XRelAdmissaoMedica.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// With a format the field is read as a date and written in that format; without one its text comes
// back as receita::campo gives it. The format goes through QLatin1String, so it must stay plain
// ASCII.
QString relAdmCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    return formato ? receita::campoData(ds, nome).toString(QLatin1String(formato)) : receita::campo(ds, nome);
}

// Only an exact "S" counts as marked; an empty field, "N" or a lower-case "s" leaves the box
// blank.
bool relAdmMarcado(db::Query* ds, const char* nome) { return relAdmCampo(ds, nome) == QLatin1String("S"); }

// The company whose header a print shows: the insurer's own company when it
// has one. The company current before comes back when the print is laid out.
class RelAdmEmpresa {
public:
    // Moves the shared company dataset to the company of the attendance's insurer. Each early
    // return leaves m_mudou false, so the print keeps the current company and the destructor has
    // nothing to undo.
    explicit RelAdmEmpresa(const QString& codigoCps)
    {
        db::Query* e = DadosEmpresa()->Empresas;
        if (codigoCps.isEmpty() || !e || !e->active() || e->isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT CV.EMPRESA FROM CPS1 C"), QStringLiteral("INNER JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"),
                             QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
        q.setParam(QStringLiteral("CODIGOCPS"), codigoCps.toInt());
        q.open();
        // No such attendance, or an insurer without a company of its own: the current company
        // heads the print.
        if (q.isEmpty() || q.field(0)->isNull()) return;
        // The code must be read before locate moves the row, since afterwards the field would
        // already give the insurer's company and the way back would be lost.
        m_anterior = e->fieldByName(QStringLiteral("CODIGO"))->value();
        m_mudou = e->locate(QStringLiteral("CODIGO"), {q.field(0)->asInteger()});
    }
    // Puts the old company back only when the constructor really moved the row. As this happens at
    // the end of the scope, it also happens when the layout ends in an exception.
    ~RelAdmEmpresa()
    {
        if (m_mudou) DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {m_anterior});
    }
    // Not copyable: each copy would move the shared dataset back in its own destructor, possibly
    // while another print is still using the insurer's company.
    RelAdmEmpresa(const RelAdmEmpresa&) = delete;
    RelAdmEmpresa& operator=(const RelAdmEmpresa&) = delete;

private:
    QVariant m_anterior;
    bool m_mudou = false;
};

}  // namespace

namespace admissaoprint {

// The codes are looked up by comparison and not by position, because they are not a plain run of
// numbers: "0" comes after "9" and there is also an "A". Code "3" gives "Transf. de Hosp."; "B" or
// an empty code gives an empty caption.
QString Origem(const QString& codigo)
{
    static const char* const textos[][2] = {{"1", "Unidade de Inter."}, {"2", "Centro Cirúrgico"}, {"3", "Transf. de Hosp."},
                                            {"4", "Home-Care"},         {"5", "Emergencia"},       {"6", "UTI Geral"},
                                            {"7", "UTI Neuro"},         {"8", "Semi Geral"},       {"9", "Semi Neuro"},
                                            {"0", "Enfermaria/Apart."}, {"A", "Residência"}};
    for (const auto& t : textos)
        if (codigo == QLatin1String(t[0])) return QString::fromUtf8(t[1]);
    return {};
}

// The code is one digit that counts from 1 into the list, so the order of the texts is part of the
// stored data's meaning. Code "7" is index 6: "UTI Neonatal" on the portrait note, but empty in
// the QZ form, whose limit is 6.
QString Destino(const QString& codigo, bool qz)
{
    static const char* const textos[] = {"Centro Cirúrgico", "UTI Geral", "UTI Neuro", "Semi Geral",
                                         "Semi Neuro",       "Enferm./Apart.", "UTI Neonatal", "UI Neonatal"};
    // Rules out empty and longer codes before the first character is read; "12" must not be taken
    // for "1".
    if (codigo.size() != 1) return {};
    // A character below '1' gives a negative index ("0" gives -1), which the next test turns away
    // together with those past the end.
    const int i = codigo.at(0).unicode() - '1';
    if (i < 0 || i >= (qz ? 6 : 8)) return {};
    return QString::fromUtf8(textos[i]);
}

// Goes from the user to the linked professional through USUARIOS.MEDICO. Both output pointers are
// optional and are reset before the query, so a user without a link leaves an empty CPF and 0,
// never the values of an earlier call.
QString MedicoDoUsuario(int usuario, QString* cpf, int* medico)
{
    if (cpf) cpf->clear();
    if (medico) *medico = 0;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The fields are read below by their position in this list (0 the code, 1 the name, 2 and 3
    // the number and state, 4 the CPF), so a column added or moved here has to be followed there.
    q.setSql(QStringList{QStringLiteral("SELECT M.A_MEDICOS, M.A_NOME, M.A_CREMEB, M.UFCREMEB, M.A_CPF FROM MEDICOS M "),
                         QStringLiteral("INNER JOIN USUARIOS U ON (U.MEDICO=M.A_MEDICOS) "), QStringLiteral("WHERE U.CODIGO = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), usuario);
    q.open();
    if (q.isEmpty()) return {};
    if (cpf) *cpf = q.field(4)->asString().trimmed();
    if (medico) *medico = q.field(0)->asInteger();
    return q.field(1)->asString().trimmed() + QStringLiteral(" CRM: ") + q.field(2)->asString().trimmed() + QStringLiteral(" / ") +
           q.field(3)->asString().trimmed();
}

}  // namespace admissaoprint

TRelAdmissaoMedica::TRelAdmissaoMedica(QObject* parent) : TRelAdmissaoMedica(false, parent) {}

// Both forms end here; `qz` decides the page orientation, where the patient's name comes from, the
// destinations known, and whether signing pages are recorded. monta() runs last because its bands
// keep pointers to the two queries created before it.
TRelAdmissaoMedica::TRelAdmissaoMedica(bool qz, QObject* parent) : QObject(parent), m_qz(qz), m_relatorio(std::make_unique<report::Report>())
{
    setObjectName(qz ? QStringLiteral("TRelAdmissaoMedicaQZ") : QStringLiteral("TRelAdmissaoMedica"));
    TSGBD& s = *SGBD();
    admissao = new db::Query(s.Fatura, s.TransFatura, this);
    admissao->setObjectName(QStringLiteral("admissao"));
    admissao->setSql(QStringList{QStringLiteral("Select * from AdmissaoMedica"), QStringLiteral("where indice = :indice")});
    PACIENTE = new db::Query(s.Fatura, s.TransFatura, this);
    PACIENTE->setObjectName(QStringLiteral("PACIENTE"));
    // The insurer named on the print is the one in the patient's own register (p.convenio), while
    // RelAdmEmpresa follows the insurer of the attendance. The left join keeps a patient without
    // an insurer. A patient with several attendances gives several equal rows, and the bands read
    // the current one.
    PACIENTE->setSql(QStringList{QStringLiteral("SELECT c1.codigopac, p.a_nome, p.nasc, c.a_nome AS A_NOME1"), QStringLiteral("FROM CPS1 C1"),
                                 QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)"),
                                 QStringLiteral("left join convenio c on (c.convenio=p.convenio)"), QStringLiteral("WHERE C1.CODIGOPAC = :CODIGOPAC")});
    monta();
}

// Defined here because the header only declares report::Report, and the unique_ptr needs the full
// type to delete it. The report, being a member, goes before QObject deletes the child queries, so
// its functions do not outlive the data they point to.
TRelAdmissaoMedica::~TRelAdmissaoMedica() = default;

// Builds the bands once, for all later prints of this object. The functions given to the items
// capture plain pointers or `this` by value, since they run long after monta() has returned; the
// local helpers capture by reference and are used only inside it.
void TRelAdmissaoMedica::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Admissão Médica");
    r.setPage(Paper::A4, m_qz ? Orientation::Landscape : Orientation::Portrait, {5, 10, 10, 5});
    r.setDataSet(admissao);
    // The width has to be asked for after setPage, which sets the orientation. Positions on the
    // right are counted back from L, so the same code fills both the portrait and the landscape
    // page.
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    db::Query* a = admissao;
    db::Query* p = PACIENTE;
    db::Query* emp = DadosEmpresa()->Empresas;
    const bool qz = m_qz;

    Band& cab = r.addBand(BandType::PageHeader, 34);
    cab.addDbImage(0, 0, 30, 18, QStringLiteral("LOGO"), emp).keepAspect = true;
    // The company's name is read when the header prints, which is why moving the company dataset
    // just before the layout is enough to change the heading.
    cab.addExpression(32, 0, L - 80, 6, [emp] { return relAdmCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addLabel(32, 8, L - 80, 7, QStringLiteral("Admissão Médica"), Font(QStringLiteral("Arial"), 14, true));
    cab.addLabel(L - 46, 0, 18, 4, QStringLiteral("Data Hora:"), n);
    cab.addExpression(L - 28, 0, 28, 4, [a] { return relAdmCampo(a, "DATA", "dd/MM/yyyy hh:mm"); }).font = f;
    cab.addLabel(L - 46, 5, 18, 4, QStringLiteral("Número:"), n);
    cab.addExpression(L - 28, 5, 28, 4, [a] { return relAdmCampo(a, "INDICE"); }).font = f;
    cab.addLabel(0, 20, 16, 4, QStringLiteral("Paciente:"), n);
    // The QZ record shows the name the note stored when it was saved.
    cab.addExpression(16, 20, L - 100, 4, [a, p, qz] { return qz ? relAdmCampo(a, "PACNOME") : relAdmCampo(p, "A_NOME"); }).font = f;
    cab.addLabel(L - 82, 20, 10, 4, QStringLiteral("Idade:"), n);
    cab.addExpression(L - 72, 20, 12, 4, [p] {
        // The birth date passes through an ISO text and back, so an empty or unreadable date gives
        // an invalid QDate and the age stays blank instead of being counted from a wrong day.
        const QString nasc = relAdmCampo(p, "NASC", "yyyy-MM-dd");
        const QDate d = QDate::fromString(nasc, QStringLiteral("yyyy-MM-dd"));
        // On the printing day, not on the admission's.
        return d.isValid() ? QString::number(core::CalculaIdade(d, QDate::currentDate())) : QString();
    }).font = f;
    cab.addLabel(L - 58, 20, 10, 4, QStringLiteral("Nasc:"), n);
    cab.addExpression(L - 48, 20, 20, 4, [p] { return relAdmCampo(p, "NASC", "dd/MM/yyyy"); }).font = f;
    cab.addLabel(L - 26, 20, 8, 4, QStringLiteral("CPS:"), n);
    cab.addExpression(L - 18, 20, 18, 4, [a] { return relAdmCampo(a, "CODIGOCPS"); }).font = f;
    cab.addLabel(0, 25, 16, 4, QStringLiteral("Convênio:"), n);
    cab.addExpression(16, 25, 70, 4, [p] { return relAdmCampo(p, "A_NOME1"); }).font = f;
    cab.addLabel(90, 25, 32, 4, QStringLiteral("Médico Assistente:"), n);
    cab.addExpression(122, 25, L - 122, 4, [a] { return relAdmCampo(a, "MEDICOASSIST"); }).font = f;
    cab.addShape(0, 30, L, 0.3, ShapeType::HorizontalLine);

    // A thin anchor for the body. The blocks that follow are chained as child bands, each hung on
    // the one before it, so they print in the order in which they are added here.
    Band& quadro = r.addBand(BandType::Detail, 1);
    quadro.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The end of the chain so far. Whatever adds a band must move this pointer to it, or the next
    // block would be hung on an earlier band and lose its place.
    Band* anterior = &quadro;
    // A text under its caption; the band grows with the text.
    const auto texto = [&](const QString& rotulo, std::function<QString()> valor) {
        Band& b = anterior->addChild(11);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 4, rotulo, n);
        b.addMemo(2, 5, L - 2, 5, std::move(valor)).font = f;
        anterior = &b;
    };
    // The long texts may be stored as RTF; they print as plain text, without the blanks and empty
    // lines around them.
    const auto rico = [a](const char* c) { return [a, c] { return text::plainTextOf(relAdmCampo(a, c)).trimmed(); }; };

    Band& b1 = anterior->addChild(17);
    b1.autoStretch = true;
    b1.addLabel(0, 1, 16, 4, QStringLiteral("Origem:"), n);
    // Reads the member during the layout and not now: w_origem is still empty here and is filled
    // in by Documento().
    b1.addExpression(16, 1, 60, 4, [this] { return w_origem; }).font = f;
    // The box after the origin is crossed only for code "3", "Transf. de Hosp.".
    b1.addExpression(78, 1, 6, 4, [a] { return relAdmCampo(a, "ORIGEM") == QLatin1String("3") ? QStringLiteral("X") : QString(); }).font = n;
    b1.addLabel(90, 1, 32, 4, QStringLiteral("Encaminhado para..:"), n);
    b1.addExpression(122, 1, L - 122, 4, [this] { return w_destino; }).font = f;
    b1.addLabel(0, 6, L, 4, QStringLiteral("Motivo da Admissão:"), n);
    b1.addMemo(2, 10, L - 2, 5, rico("MOTIVO")).font = f;
    anterior = &b1;
    texto(QStringLiteral("Histórico da Admissão:"), rico("HISTORICO"));

    // The examination: rows of marked boxes and short texts.
    Band* ex = &anterior->addChild(10);
    anterior = ex;
    double y = 1;
    // Five boxes a row, more rows when the group has more.
    const auto caixas = [&](const QString& rotulo, const std::vector<std::pair<const char*, std::function<bool()>>>& itens, bool legendas = true) {
        // The group's caption takes the first 38 mm and the boxes share the rest of the width in
        // five equal columns, so that the boxes of all groups stand under one another.
        ex->addLabel(0, y, 38, 4, rotulo, n);
        constexpr int porLinha = 5;
        const double passo = (L - 38) / porLinha;
        const Font legenda(QStringLiteral("Arial"), 7);
        for (size_t i = 0; i < itens.size(); ++i) {
            // Starts a new row before the sixth, eleventh and so on. The eleven boxes of
            // "Antecedentes:" take three rows: y goes from 1 to 6 to 11, and the step after the
            // loop leaves it at 16 for the next group.
            if (i > 0 && i % porLinha == 0) y += 5;
            const double x = 38 + passo * static_cast<double>(i % porLinha);
            ex->addShape(x, y + 0.5, 3, 3, ShapeType::Rectangle);
            // The test is copied into the function, because the list passed in is a temporary that
            // is gone by the time the report prints.
            ex->addExpression(x, y, 3, 4, [m = itens[i].second] { return m() ? QStringLiteral("X") : QString(); }).setFont(n).align = Align::Center;
            Item& l = ex->addLabel(x + 4, y, passo - 4, 4, QString::fromUtf8(itens[i].first), legenda);
            l.visible = legendas;
        }
        y += 5;
    };
    const auto flag = [a](const char* c) { return std::function<bool()>([a, c] { return relAdmMarcado(a, c); }); };
    // For boxes that are drawn but have no field behind them: they print empty whatever the note
    // holds.
    const auto nunca = std::function<bool()>([] { return false; });
    const auto linha = [&](const QString& rotulo, std::function<QString()> valor) {
        // A long caption pushes its value to the right. A long value takes
        // more lines: the row is a band of its own that grows, and the boxes
        // after it go on in the next band.
        const double w = std::max(38.0, 1.75 * static_cast<double>(rotulo.size()));
        // Closes the open box band at the height its rows reached. Two of these rows in a run,
        // such as "Abdome:" and "Extremidades:", leave a band of height 0 between them, so no gap
        // appears.
        ex->height = y;
        Band& l = ex->addChild(5);
        l.autoStretch = true;
        l.addLabel(0, 0, w, 4, rotulo, n);
        l.addExpression(w, 0, L - w, 4, std::move(valor)).font = f;
        // Opens a fresh band for the boxes that may follow, with y back at 0. Its 5 mm are
        // provisional: the next call, or the end of the examination, sets the real height.
        ex = &l.addChild(5);
        anterior = ex;
        y = 0;
    };
    const auto campo = [a](const char* c) { return [a, c] { return relAdmCampo(a, c); }; };
    caixas(QStringLiteral("Antecedentes:"), {{"HAS", flag("HAS")},
                                             {"DM", flag("DM")},
                                             {"Cardiopatia", flag("CARDIOPATIA")},
                                             {"Pneumopatia", flag("PNEUMOPATIA")},
                                             {"Nefropatia", flag("NEFROPATIA")},
                                             {"Asma", flag("ASMA")},
                                             {"Cirurgias", flag("CIRURGIAS")},
                                             {"Neoplasia", nunca},
                                             {"Tabagismo", flag("TABAGISMO")},
                                             {"Etilismo", flag("ETILISMO")},
                                             {"Outros", nunca}});
    // This caption has 32 characters, so its value starts at 1.75 x 32 = 56 mm. "Abdome:" with 7
    // would give 12.25 and is held at the 38 mm of the box column.
    linha(QStringLiteral("Medicações em Uso / Dose Diária:"), campo("USOMEDICACAO"));
    linha(QStringLiteral("Exame Físico:"), [a] {
        // The values go in through one arg() call, which replaces all the markers in a single
        // pass; a typed value that itself contains "%2" is therefore printed as it is.
        return QStringLiteral("FC: %1 bpm  FR: %2 imp TA: %3 mmHg  PAM %4 mmHg  T.: %5 ºC  Sat.O2: %6 %  PVC: %7 cmH2O")
            .arg(relAdmCampo(a, "FC"), relAdmCampo(a, "FR"), relAdmCampo(a, "TA"), relAdmCampo(a, "PAM"), relAdmCampo(a, "TEMPE"),
                 relAdmCampo(a, "SAT"), relAdmCampo(a, "PVC"));
    });
    caixas(QStringLiteral("Geral"), {{"Palidez", flag("PALIDEZ")},
                                     {"Sudorese", flag("SUDORESE")},
                                     {"Cianose", flag("CIANOSE")},
                                     {"Icterícia", flag("ICTERICIA")},
                                     {"Hematomas", flag("HEMATOMAS")},
                                     {"Desidratação", flag("DESIDRATACAO")},
                                     {"Desnutrição", flag("DESNUTRICAO")}});
    // The neck's captions are laid out but not printed: only the boxes and their marks.
    caixas(QStringLiteral("Pescoço:"), {{"Ingurgitamento Jugular", flag("PEJ")},
                                        {"Rigidez de Nuca", flag("PRN")},
                                        {"Traqueostomia", flag("PTRAQ")},
                                        {"Incisões ou Cicatrizes", flag("PIC")}},
           false);
    // The three airway boxes test one column for different codes, so at most one of them is
    // crossed.
    const auto via = [a](const char* v) { return std::function<bool()>([a, v] { return relAdmCampo(a, "VIAAEREA") == QLatin1String(v); }); };
    caixas(QStringLiteral("Via Aérea:"), {{"Entubado", via("1")}, {"Extubado", via("2")}, {"Traqueostomia", via("3")}});
    linha(QStringLiteral("Padrão Respiratório:"), campo("PDRESP"));
    caixas(QStringLiteral("Ap Cardio-Vascular: Ritmo"), {{"Sinusal", flag("R_SINUSIAL")},
                                                         {"FA", flag("R_FA")},
                                                         {"Extra-Sístole Ventricular", flag("R_ESV")},
                                                         {"Extra-Sístole SV", flag("R_SV")},
                                                         {"BAVT", flag("R_BAVT")},
                                                         {"TSV", flag("R_TSV")},
                                                         {"TV", flag("R_TV")},
                                                         {"FV", flag("R_FV")}});
    linha(QStringLiteral("Abdome:"), campo("ABDOME"));
    linha(QStringLiteral("Extremidades:"), campo("EXTREMIDADES"));
    linha(QStringLiteral("Sistema Nervoso:"), [a] {
        return QStringLiteral("Glasgow %1   (Resp. Verbal (1 a 5) %2   Resp. Motora (1 a 6) %3   Resp. Motora (1 a 4) %4")
            .arg(relAdmCampo(a, "S_GLASGOW"), relAdmCampo(a, "S_RV"), relAdmCampo(a, "S_RM"), relAdmCampo(a, "S_RO"));
    });
    caixas(QStringLiteral("Pupilas:"), {{"Miose", flag("MIOSE")},
                                        {"Midríase", flag("MIDRIASE")},
                                        {"Isocóricas", flag("ISOCORICAS")},
                                        {"Anisocóricas", flag("ANISOCORICAS")},
                                        {"Foto-Reagente", flag("FOTOREAGENTE")},
                                        {"Fixas", flag("FIXAS")}});
    // A bare "E." belongs to the caption on its left, so these boxes depend on their order. With
    // five to a row both pairs stay on the first row and "Parapesia" begins the second.
    caixas(QStringLiteral("Déficit Motor:"), {{"Não", flag("DM_NAO")},
                                              {"Hemiparesia D.", flag("DM_HEMIPAR_D")},
                                              {"E.", flag("DM_HEMIPAR_E")},
                                              {"Hemiplegia D.", flag("DM_HEMIPLEGIA_D")},
                                              {"E.", flag("DM_HEMIPLEGIA_E")},
                                              {"Parapesia", flag("DM_PARAPESIA")},
                                              {"Paraplegia", flag("DM_PARAPLEGIA")}});
    caixas(QStringLiteral("Outros Achados: "), {{"CVC", flag("CVC")}, {"Drenos", flag("DRENOS")}, {"Sondas", flag("SONDAS")}});
    // An empty caption keeps the 38 mm indent, which places the details under the boxes they
    // explain.
    linha(QString(), [a] {
        return QStringLiteral("CVC: %1   Drenos: %2   Sondas: %3").arg(relAdmCampo(a, "OUTROS_CAT"), relAdmCampo(a, "OUTROS_DRENOS"), relAdmCampo(a, "OUTROS_SONDAS"));
    });
    // "Outros" has no mark of its own: it is crossed when OUTROSEXAM holds text, and the row below
    // prints that text.
    caixas(QStringLiteral("Exames da Admissão:"), {{"RX", flag("RX")},
                                                   {"Laboratório", flag("LAB")},
                                                   {"ECG", flag("ECG")},
                                                   {"Gasometria", flag("GASOMETRIA")},
                                                   {"Outros", [a] { return !relAdmCampo(a, "OUTROSEXAM").isEmpty(); }}});
    linha(QString(), campo("OUTROSEXAM"));
    caixas(QStringLiteral("Informantes da Anamnese:"), {{"Paciente", flag("INF_ANAMP")},
                                                        {"Médico Assist.", flag("INF_ANAMMEDASSIST")},
                                                        {"Anestesista", flag("INF_ANAM_ANEST")},
                                                        {"Familiar", flag("INF_ANAM_FAMIL")},
                                                        {"Prontuário/Relatório", flag("INF_ANAM_PRONT")},
                                                        {"Outros", nunca}});
    // No further row comes to close the last box band, so its height is set here: the six
    // informants take two rows, y = 10, and the band gets 11 mm.
    ex->height = y + 1;

    texto(QStringLiteral("Suspeitas Diagnósticas:"), rico("SUSPEITADIAG"));
    texto(QStringLiteral("Plano Diagnóstico:"), rico("PLANODIAG"));
    texto(QStringLiteral("Plano Terapêutico:"), rico("PLANOTERAP"));

    Band& resumo = r.addBand(BandType::Summary, 34);
    // The picture is not known when the bands are built, so the item starts empty and the function
    // below fills it in for each print.
    ImageItem& assinatura = resumo.addImage(L / 2 - 30, 1, 60, 20, QImage());
    ImageItem* pAssinatura = &assinatura;
    // The picture is set (or hidden) when the band prints.
    resumo.beforePrint = [this, pAssinatura](Band&) {
        pAssinatura->image = Assinatura;
        pAssinatura->keepAspect = true;
        pAssinatura->visible = AssinaturaAtiva && !Assinatura.isNull();
        resumoAntesImprimir();
        return true;
    };
    resumo.addShape(L / 2 - 50, 23, 100, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(L / 2 - 60, 24, 120, 4, [this] { return w_medico; }).setFont(f).align = Align::Center;

    Band& rod = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 110, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addLabel(0, 5, 110, 4, QStringLiteral("Prontuário eletrônico do paciente"), pequena);
    rod.addSystemData(112, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addExpression(140, 1, 50, 4, [] { return relAdmCampo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    rod.addLabel(L - 40, 5, 40, 4, qz ? QStringLiteral("RelAdmissaoMedicaQZ") : QStringLiteral("RelAdmissaoMedica"), pequena).align = Align::Right;
}

// Runs just before the closing band prints, when the number of the page it falls on is known. The
// name is needed in both forms, as the line under the signature prints w_medico; the recording
// below is for the QZ form with the digital record on.
void TRelAdmissaoMedica::resumoAntesImprimir()
{
    int medico = 0;
    w_medico = admissaoprint::MedicoDoUsuario(relAdmCampo(admissao, "USER1").toInt(), &m_cpf, &medico);
    if (!m_qz || !Dados() || !Dados()->ProntuarioDigitalQZ) return;
    const QString cps = relAdmCampo(admissao, "CODIGOCPS");
    // A page signed by nobody known is no signing position.
    if (cps.isEmpty() || m_cpf.isEmpty()) return;
    // The form's own page number is shifted by the pages before it: with PaginaInicial 3 and the
    // signature on the second page of the note, page 5 is recorded.
    const int pagina = PaginaInicial + m_relatorio->pageNumber();
    // A note signed on a later page is also recorded on page 1 of the record. When the signature
    // itself falls on page 1 this call is left out, so that page is not recorded twice.
    if (pagina != 1) Dados()->AssinaProntuario(cps, m_cpf, QStringLiteral("1"), QStringLiteral("RelAdmissaoMedicaQZ"));
    Dados()->AssinaProntuario(cps, m_cpf, QString::number(pagina), QStringLiteral("RelAdmissaoMedicaQZ"));
}

// Prepares what the bands read and lays the report out. It may be called again with another
// patient or note, since the captions and the patient are renewed on each call; only a note the
// opener left open is kept as it is.
report::Document TRelAdmissaoMedica::Documento()
{
    if (!admissao->active()) admissao->open();
    // These captions have to be set before layout(), whose functions read the two members.
    w_origem = admissaoprint::Origem(relAdmCampo(admissao, "ORIGEM"));
    w_destino = admissaoprint::Destino(relAdmCampo(admissao, "DESTINO"), m_qz);
    PACIENTE->close();
    PACIENTE->setParam(QStringLiteral("CODIGOPAC"), xCodigoPac.toInt());
    PACIENTE->open();
    // The QZ form keeps the current company in its header; only the portrait note switches to the
    // insurer's.
    if (m_qz) return m_relatorio->layout();
    // Must live until the layout is finished: the returned document is built first and the
    // destructor then puts the company back. As an unnamed temporary it would end on this line,
    // before the header was read.
    RelAdmEmpresa empresa(relAdmCampo(admissao, "CODIGOCPS"));
    return m_relatorio->layout();
}
