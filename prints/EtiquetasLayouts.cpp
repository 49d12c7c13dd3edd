/*
 * Builds attendance labels as report::Document objects and returns them to the caller for output.
 * Small helpers read the shared attendance (CPS1), patient and company datasets or run one-row
 * lookups keyed by the attendance's fields. Each Documento method then places captions and values
 * at fixed positions, in millimetres, on a Detail band and lays out the page. Patient fields come
 * from whichever patient is shared at that moment, so layPaciente has to run before they are read.
 * The 2.5 cm exam label also depends on Prepara, which collects its exams, doctor and margins
 * before Documento uses them.
 */
#include "prints/EtiquetasLayouts.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <vector>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "prints/CamposImpressao.h"

namespace {

using report::Font;

// Shorthands for a field's text in the shared attendance (layC), patient (layP) and company
// (layE). They read the current row and do not move any dataset, so layP depends on an earlier
// FixaPaciente.
QString layC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString layP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString layE(const char* nome) { return impressao::texto(DadosEmpresa()->Empresas, nome); }

// Gives an invalid QDate for every kind of missing date: no query, a closed or empty one, an
// unknown column, or a null value. Callers therefore need only isValid().
QDate layData(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    const QDate d = f->asDateTime().date();
    // Dates up to and including DataZero stand for "no date" and must not reach a label or an age
    // calculation.
    return d > core::DataZero() ? d : QDate();
}

// A missing date becomes empty text, so the caption prints with nothing after it.
QString layTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QDate layAtendimento() { return layData(DadosAtendimento()->CPS1, "A_DATAFAT"); }

// Hour and minute of the attendance. An absent or null A_HORA gives empty text instead of a false
// 00:00.
QString layHora()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    const db::Field* f = c->findField(QStringLiteral("A_HORA"));
    return f && !f->isNull() ? f->asDateTime().time().toString(QStringLiteral("hh:mm")) : QString();
}

// The shared patient on the attendance's.
void layPaciente() { Dados()->FixaPaciente(layC("CODIGOPAC")); }

// Runs a one-value lookup whose SQL must name its parameter :K. Only the first row counts; without
// `coluna` the first column is taken, trimmed, and a null is empty text. No row also gives empty
// text, so a label with a dangling key still prints.
QString layLe(const QString& sql, const QVariant& chave, const char* coluna = nullptr)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    if (q.isEmpty()) return {};
    return coluna ? db::columnText(&q, coluna) : (q.field(0)->isNull() ? QString() : q.field(0)->asString().trimmed());
}

// The key is turned into a number first; a blank CONVENIO becomes 0 and is looked up as such.
QString layConvenio() { return layLe(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :K"), layC("CONVENIO").toInt()); }

QString layTipo() { return layLe(QStringLiteral("SELECT DESCRICAO FROM TIPO WHERE TIPO = :K"), layC("CODIGOPLA").toInt()); }

// The doctor responsible for the attendance. All three texts stay empty when MEDRESP matches no
// row, which is how the layouts decide to leave the line blank.
struct LayMedico {
    QString crm, uf, nome;
};

LayMedico layMedico()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Looks the doctor up by MEDRESP, the responsible doctor's key in the attendance, and not by
    // the NOMEMEDICO text that the exam label starts from.
    q.setSql(QStringLiteral("SELECT A_CREMEB, UFCREMEB, A_NOME FROM MEDICOS WHERE A_MEDICOS = :K"));
    q.setParam(QStringLiteral("K"), layC("MEDRESP").toInt());
    q.open();
    if (q.isEmpty()) return {};
    return {db::columnText(&q, "A_CREMEB"), db::columnText(&q, "UFCREMEB"), db::columnText(&q, "A_NOME")};
}

// What identification layouts 1, 3 and 4 read of the patient: birth date,
// age at today and telephone, all empty without a birth date.
struct LayNasc {
    // Sex does not depend on the birth date: it is filled whenever the patient row exists.
    QString nasc, idade, telefone, sexo;
};

LayNasc layNasc()
{
    // Queries PACIENTE directly by the attendance's CODIGOPAC, so the result does not depend on
    // where the shared patient dataset stands.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT TELEFONE, NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :K"));
    q.setParam(QStringLiteral("K"), layC("CODIGOPAC").toInt());
    q.open();
    LayNasc r;
    if (q.isEmpty()) return r;
    r.sexo = db::columnText(&q, "SEXO");
    const QDate n = layData(&q, "NASC");
    // Sex is already set at this point. Moving this return above it would blank the sex of
    // patients without a birth date; moving it below the telephone would start printing a number
    // that is now left out.
    if (!n.isValid()) return r;
    r.nasc = layTexto(n);
    r.idade = QString::number(core::CalculaIdade(n, QDate::currentDate()));
    r.telefone = impressao::texto(&q, "TELEFONE");
    return r;
}

// The header of identification layouts 1 and 4: the workstation's place of
// origin, else the attendance type's description.
QString layCabecalho()
{
    // IniUsuario may not exist, so it is tested before reading. A value of blanks only is trimmed
    // to nothing and falls back to the attendance type.
    const QString local = Arquivos::IniUsuario
                              ? Arquivos::IniUsuario->readString(QStringLiteral("etiquetaint"), QStringLiteral("localorigem")).trimmed()
                              : QString();
    return local.isEmpty() ? layTipo() : local;
}

// Fonts shared by the small labels. layLinha derives the line height from the font size, so
// changing a size across the limit of 6 also changes how much room a line takes.
const Font kLayPeq(QStringLiteral("Arial"), 6.5);
const Font kLayPeqN(QStringLiteral("Arial"), 6.5, true);
const Font kLayNome(QStringLiteral("Arial"), 8, true);
// A name that may take two lines of a small label.
const Font kLayNomeDuas(QStringLiteral("Arial"), 7, true);
const Font kLayMiudo(QStringLiteral("Arial Narrow"), 6);

// A caption and its value on one line of a small label.
void layLinha(report::Band& b, double x, double y, double w, const QString& rotulo, const QString& valor, const Font& f = kLayPeq)
{
    // Fonts up to size 6 get a height of 2.5 and larger ones 3, whatever their size. Caption and
    // value form a single text, so an empty value still leaves the caption.
    b.addLabel(x, y, w, f.size <= 6 ? 2.5 : 3, rotulo + valor, f);
}

// The latest bed period of the attendance: ward "," bed, or "Leito de
// Observação" when the period has no bed; empty without a period.
QString layLeitoInter4()
{
    // Sorting by date and then hour, both descending, puts the current period first. The left
    // joins keep that period even when its ward or bed is not registered; inner joins would drop
    // it and show an older one.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 I.LEITO, A.A_NOME AS ALA, L.A_NOME AS NOMELEITO FROM INTER4 I "
                            "LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) "
                            "WHERE I.CODIGOINT = :K ORDER BY I.DATA DESC, I.HORA DESC"));
    q.setParam(QStringLiteral("K"), layC("CODIGOCPS").toLongLong());
    q.open();
    if (q.isEmpty()) return {};
    const db::Field* leito = q.findField(QStringLiteral("LEITO"));
    // A null bed and bed number 0 both mean that no bed was assigned.
    if (!leito || leito->isNull() || leito->asInteger() == 0) return QStringLiteral("Leito de Observação");
    return db::columnText(&q, "ALA") + QStringLiteral(",") + db::columnText(&q, "NOMELEITO");
}

// The label page: custom size without margins.
void layPagina(report::Report& r, const QString& titulo, double largura, double altura)
{
    // With zero margins the item coordinates count from the corner of the label itself. The
    // callers give their band the same height as the page.
    r.title = titulo;
    r.setCustomPage(largura, altura, report::Orientation::Portrait, {0, 0, 0, 0});
}

// The address of the large labels.
QString layEndereco(bool aparaRua)
{
    // The separators are fixed: an empty number or district still leaves its comma, and an empty
    // city still leaves the " - " and the slash.
    const QString rua = aparaRua ? layP("ENDERECO").trimmed() : layP("ENDERECO");
    return rua + QStringLiteral(", ") + layP("NUMERO") + QStringLiteral(", ") + layP("BAIRRO") + QStringLiteral(" ") + layP("COMPLEMENTO") +
           QStringLiteral(" - ") + layP("CIDADE") + QStringLiteral("/") + layP("UF");
}

// Age on the date of the attendance, not today, so reprinting a large label later gives the same
// age. The small identification labels count up to the current date instead.
QString layIdadeAnos()
{
    const QDate n = layData(DadosPacientes()->Paciente, "NASC");
    return n.isValid() ? QString::number(core::CalculaIdade(n, layAtendimento())) + QStringLiteral(" anos") : QString();
}

}  // namespace

// ---------------------------------------------------------------- identification 1 and 4

namespace {

// Layouts 1 and 4 share their design; 4 has the record and bed lines.
report::Document layIdentificacao(double largura, bool modelo4, const QString& procedimento, QString* linhaLeito)
{
    // Puts the shared patient on this attendance before the mother's name is read through layP
    // further down. The width varies by caller and the right-hand items are sized from it; the
    // left column is fixed at 58.
    layPaciente();
    const LayNasc n = layNasc();
    const LayMedico m = layMedico();
    const QString codigo = layC("CODIGOCPS");
    report::Report r;
    layPagina(r, QStringLiteral("Etiqueta de Identificação"), largura, 32.5);
    report::Band& b = r.addBand(report::BandType::Detail, 32.5);
    // Left: who and when; right: the code and the logo; below, across the
    // label, the lines that can be long.
    b.addLabel(2, 0.5, 58, 3, layCabecalho(), kLayPeqN);
    // Two lines of height are reserved for the name, which is why the next row starts only at
    // 10.5.
    b.addLabel(2, 3.5, 58, 6.5, layC("A_NOME"), kLayNomeDuas).setWordWrap(true);
    // EAN-13 of the attendance's code: zeros up to twelve digits, and the
    // symbol's check digit as the thirteenth (ten would encode nothing).
    b.addBarcode(62, 1, largura - 64, 10.5, report::BarcodeType::Ean13, core::PreencheZerosInteiro(codigo.toLongLong(), 12)).showText = false;
    // Applies to layout 4 alone. Any text in the parameter switches it on, since only blank is
    // tested: the procedure then takes the place of the record line and the code also appears
    // under the bars.
    const bool exame = modelo4 && !LeParametro(QStringLiteral("EtiquetaIdentifPaciente")).trimmed().isEmpty();
    if (!modelo4 || exame) b.addLabel(62, 12, 19, 3, codigo, kLayPeq);
    // The logo is stretched to fill its box. The width keeps a right margin of 2: on a 100.8 label
    // it is 16.8 and runs from 82 to 98.8.
    b.addDbImage(82, 12, largura - 84, 7, QStringLiteral("LOGO"), DadosEmpresa()->Empresas).keepAspect = false;
    const QString data = modelo4 ? QStringLiteral("Data......:") : QStringLiteral("Data....:");
    layLinha(b, 2, 10.5, 30, data, layTexto(layAtendimento()));
    layLinha(b, 33, 10.5, 27, QStringLiteral("Hora:"), layHora());
    layLinha(b, 2, 13.5, 30, QStringLiteral("Nasc:"), n.nasc);
    layLinha(b, 33, 13.5, 27, QStringLiteral("Idade:"), n.idade);
    layLinha(b, 2, 16.5, 30, QStringLiteral("Tel:"), n.telefone);
    layLinha(b, 33, 16.5, 27, QStringLiteral("Sexo:"), n.sexo);
    if (modelo4) {
        if (exame)
            layLinha(b, 2, 19.5, 30, QStringLiteral("Exame:"), procedimento);
        else
            layLinha(b, 2, 19.5, 30, QStringLiteral("Prontuário:"), codigo);
        layLinha(b, 33, 19.5, 27, QStringLiteral("Atend:"), codigo);
    }
    // Full width less 2 on each side, for the lines that may be long.
    const double w = largura - 4;
    const QString conv = modelo4 ? QStringLiteral("Convênio..:") : QStringLiteral("Convênio:");
    const QString crm = modelo4 ? QStringLiteral("C.R.M. ...:") : QStringLiteral("C.R.M. .:");
    layLinha(b, 2, 22.5, w, QStringLiteral("Mãe.....:"), layP("MAE"), kLayMiudo);
    layLinha(b, 2, 25, w, conv, layC("CONVENIO") + QStringLiteral("-") + layConvenio(), kLayMiudo);
    // Without a doctor the value is left empty, so that the "/" and "-" between its parts do not
    // print alone.
    layLinha(b, 2, 27.5, w, crm, m.crm.isEmpty() && m.nome.isEmpty() ? QString() : m.crm + QStringLiteral("/") + m.uf + QStringLiteral("-") + m.nome,
             kLayMiudo);
    if (modelo4) {
        // Admissions (types after "2" as text) print their latest bed.
        const bool internado = layC("CODIGOPLA") > QLatin1String("2");
        // The comparison is by characters, so "3" counts as an admission while "10" does not,
        // because "1" sorts before "2". The bed query runs only for admissions.
        const QString leito = internado ? layLeitoInter4() : QString();
        // Hands the bed text back to the caller. It is assigned for other types too, as empty
        // text, so the caller never keeps the bed of an earlier print.
        if (linhaLeito) *linhaLeito = leito;
        if (internado) layLinha(b, 2, 30, w, QStringLiteral("Leito:"), leito, kLayMiudo);
    }
    return r.layout();
}

}  // namespace

TRelBarcodeInter::TRelBarcodeInter(QObject* parent) : QObject(parent) {}
TRelBarcodeInter::~TRelBarcodeInter() = default;

// Layout 1: the shared design at 100.8 wide, without the record, exam and bed lines. The copies
// are set on the finished document and the page is laid out once.
report::Document TRelBarcodeInter::Documento()
{
    report::Document d = layIdentificacao(100.8, false, {}, nullptr);
    d.copies = Copias;
    return d;
}

TRelBarcodeInter4::TRelBarcodeInter4(QObject* parent) : QObject(parent) {}
TRelBarcodeInter4::~TRelBarcodeInter4() = default;

// Layout 4: the shared design at 99.5 wide. Procedimento has to be set beforehand if the exam line
// is to show it. After the call LinhaLeito holds the bed text that was printed, or nothing when
// the attendance is not an admission.
report::Document TRelBarcodeInter4::Documento()
{
    LinhaLeito.clear();
    report::Document d = layIdentificacao(99.5, true, Procedimento, &LinhaLeito);
    d.copies = Copias;
    return d;
}

// ---------------------------------------------------------------- identification 3

TRelBarcodeInter3::TRelBarcodeInter3(QObject* parent) : QObject(parent) {}
TRelBarcodeInter3::~TRelBarcodeInter3() = default;

// Layout 3: a label of 95.25 by 27.8 that keeps patient record and attendance code apart. Its
// heading is the attendance type itself; the workstation's place of origin is not consulted here.
report::Document TRelBarcodeInter3::Documento()
{
    layPaciente();
    const LayNasc n = layNasc();
    const QString codigo = layC("CODIGOCPS");
    report::Report r;
    layPagina(r, QStringLiteral("Etiqueta de Identificação"), 95.25, 27.8);
    report::Band& b = r.addBand(report::BandType::Detail, 27.8);
    b.addLabel(2, 0.5, 58, 3, layTipo(), kLayPeqN);
    // Code 128 takes the attendance code at its own length, so it needs none of the zero padding
    // that the EAN-13 of layouts 1 and 4 requires.
    b.addBarcode(62, 1, 31, 10.5, report::BarcodeType::Code128, codigo).showText = false;
    b.addLabel(62, 12, 31, 3, codigo, kLayPeq);
    b.addLabel(2, 3.5, 58, 6.5, layC("A_NOME"), kLayNomeDuas).setWordWrap(true);
    layLinha(b, 2, 10.5, 58, QStringLiteral("Prontuário:"), layC("CODIGOPAC"));
    layLinha(b, 2, 13.5, 34, QStringLiteral("Data......:"), layTexto(layAtendimento()));
    layLinha(b, 37, 13.5, 23, QStringLiteral("Hora:"), layHora());
    layLinha(b, 2, 16.5, 34, QStringLiteral("Nascimento:"), n.nasc);
    layLinha(b, 37, 16.5, 23, QStringLiteral("Idade:"), n.idade);
    layLinha(b, 2, 19.5, 58, QStringLiteral("Sexo......:"), n.sexo);
    report::Document d = r.layout();
    d.copies = Copias;
    return d;
}

// ---------------------------------------------------------------- identification 5

TRelBarcodeInter5::TRelBarcodeInter5(QObject* parent) : QObject(parent) {}
TRelBarcodeInter5::~TRelBarcodeInter5() = default;

// Layout 5, with three variants on one page size: companion, patient identified by CPF, and
// patient identified by record number. The companion variant wins when the CPF parameter is on as
// well.
report::Document TRelBarcodeInter5::Documento()
{
    layPaciente();
    // Only "1" selects the companion's label; any other value, blank included, prints the
    // patient's.
    const bool acompanhante = tipodeficha.trimmed() == QLatin1String("1");
    const bool cpf = LeParametro(QStringLiteral("EtiquetaIdentifCPF")).trimmed() == QLatin1String("S");
    const QDate nasc = layData(DadosPacientes()->Paciente, "NASC");
    report::Report r;
    layPagina(r, QStringLiteral("Etiqueta de Identificação"), 68, 28);
    report::Band& b = r.addBand(report::BandType::Detail, 28);
    b.addLabel(2, 0.5, 64, 3.5, acompanhante ? QStringLiteral("ACOMPANHANTE") : QStringLiteral("PACIENTE"), kLayNome);
    // The companion's name is taken from the patient's SEGURADO field. The patient's own name then
    // moves to the smaller line below.
    b.addLabel(2, 4, 64, 7, acompanhante ? layP("SEGURADO") : layC("A_NOME"), kLayNome).setWordWrap(true);
    if (acompanhante) {
        b.addLabel(2, 11.5, 64, 6, QStringLiteral("Paciente:") + layC("A_NOME"), kLayPeq).setWordWrap(true);
    } else if (cpf) {
        layLinha(b, 2, 11.5, 64, QStringLiteral("Cpf:"), layP("A_CPF"));
        layLinha(b, 2, 14.5, 64, QStringLiteral("Mãe:"), layP("MAE"), kLayMiudo);
        layLinha(b, 2, 17.5, 64, QStringLiteral("Atendimento:"), layC("CODIGOCPS"));
    } else {
        layLinha(b, 2, 11.5, 30, QStringLiteral("Prontuário:"), layC("CODIGOPAC"));
        // The age is tested for a birth date here because this layout reads the shared patient
        // instead of using layNasc.
        layLinha(b, 33, 11.5, 33, QStringLiteral("Idade:"), nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString());
        layLinha(b, 2, 14.5, 64, QStringLiteral("Atendimento:"), layC("CODIGOCPS"));
    }
    // The bottom line shows the birth date only in the CPF variant, which has no age line. A
    // companion's label keeps the attendance date and hour even with the CPF parameter on.
    if (cpf && !acompanhante)
        layLinha(b, 2, 21, 64, QStringLiteral("Dt Nasc:"), layTexto(nasc));
    else
        layLinha(b, 2, 21, 64, QStringLiteral("Data......:"), layTexto(layAtendimento()) + QStringLiteral(" ") + layHora());
    report::Document d = r.layout();
    d.copies = Copias;
    return d;
}

// ---------------------------------------------------------------- inpatient 2

TRelBarcodeInter2::TRelBarcodeInter2(QObject* parent) : QObject(parent) {}
TRelBarcodeInter2::~TRelBarcodeInter2() = default;

// Inpatient label of 100 by 40. The name comes from the patient's record, not from the attendance,
// and the document keeps its default number of copies.
report::Document TRelBarcodeInter2::Documento()
{
    layPaciente();
    const QDate nasc = layData(DadosPacientes()->Paciente, "NASC");
    const LayMedico m = layMedico();
    // The inner join skips periods whose ward is missing, so the ward printed is that of the
    // latest period that has one. layLeitoInter4 differs: it keeps the latest period regardless.
    const QString ala = layLe(QStringLiteral("SELECT FIRST 1 A.A_NOME FROM INTER4 I INNER JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                                             "WHERE I.CODIGOINT = :K ORDER BY I.DATA DESC, I.HORA DESC"),
                              layC("CODIGOCPS").toLongLong());
    report::Report r;
    layPagina(r, QStringLiteral("Etiqueta de Internamento"), 100, 40);
    report::Band& b = r.addBand(report::BandType::Detail, 40);
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(3, 2, 94, 5, layP("A_NOME"), Font(QStringLiteral("Arial"), 10, true));
    layLinha(b, 3, 8, 45, QStringLiteral("Reg: "), layP("CODIGOPAC"), f);
    layLinha(b, 50, 8, 47, QStringLiteral("Atend: "), layC("CODIGOCPS"), f);
    layLinha(b, 3, 12, 94, QStringLiteral("Ala: "), ala, f);
    layLinha(b, 3, 16, 45, QStringLiteral("Admissão: "), layTexto(layAtendimento()), f);
    layLinha(b, 50, 16, 47, QStringLiteral("Hora: "), layHora(), f);
    layLinha(b, 3, 20, 30, QStringLiteral("Sexo: "), layP("SEXO"), f);
    layLinha(b, 34, 20, 33, QStringLiteral("Nasc: "), layTexto(nasc), f);
    // Age at today, left blank without a birth date.
    layLinha(b, 68, 20, 29, QStringLiteral("Idade: "), nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString(), f);
    layLinha(b, 3, 24, 94, QStringLiteral("Médico: "),
             m.nome.isEmpty() ? QString() : m.nome.trimmed() + QStringLiteral(" - CRM:") + m.crm + QStringLiteral("/") + m.uf, f);
    return r.layout();
}

// ---------------------------------------------------------------- large labels

TFicha_CPSAg::TFicha_CPSAg(QObject* parent) : QObject(parent) {}
TFicha_CPSAg::~TFicha_CPSAg() = default;

// Large label on an A4 sheet. The side margins of 15 and 6 leave 189 of the 210 of width, and the
// fields end at 187.
report::Document TFicha_CPSAg::Documento()
{
    layPaciente();
    report::Report r;
    r.title = QStringLiteral("Etiqueta Grande");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {15, 12, 6, 11});
    report::Band& b = r.addBand(report::BandType::Detail, 31.5);
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 10, true);
    b.addLabel(0, 0, 25, 5, layP("CODIGOPAC"), n);
    b.addLabel(26, 0, 160, 5, layC("A_NOME"), n);
    b.addLabel(0, 6, 90, 4.5, layConvenio(), f);
    layLinha(b, 92, 6, 95, QStringLiteral("Registro: "), layTexto(layData(DadosPacientes()->Paciente, "DATA1")), f);
    layLinha(b, 0, 11, 60, QStringLiteral("Nasc: "), layTexto(layData(DadosPacientes()->Paciente, "NASC")), f);
    layLinha(b, 62, 11, 60, QStringLiteral("Telefone: "), layP("TELEFONE"), f);
    layLinha(b, 124, 11, 63, QStringLiteral("Celular: "), layP("CELULAR"), f);
    layLinha(b, 0, 16, 150, QStringLiteral("Profissão: "), layP("TRABALHO"), f);
    layLinha(b, 152, 16, 35, QStringLiteral("Sexo: "), layP("SEXO"), f);
    // The box is 9 high, room for two lines of 4.5, because the address is the one text here
    // expected to wrap. The street is used as stored, untrimmed.
    b.addLabel(0, 21, 187, 9, QStringLiteral("Endereço: ") + layEndereco(false), f).setWordWrap(true);
    return r.layout();
}

// One class serves two models: `modeloIIb` chooses the font and the set of rows in Documento.
TFicha_CPSMD::TFicha_CPSMD(QObject* parent, bool modeloIIb) : QObject(parent), m_b(modeloIIb) {}
TFicha_CPSMD::~TFicha_CPSMD() = default;
// Differs from its base only in asking for model IIb.
TFicha_CPSMD1::TFicha_CPSMD1(QObject* parent) : TFicha_CPSMD(parent, true) {}

// Prints model II or IIb, top to bottom. The order of the `linha` calls is the order on paper,
// since each one moves the shared position `y` down.
report::Document TFicha_CPSMD::Documento()
{
    layPaciente();
    const LayMedico m = layMedico();
    // The attendant is the current row of the shared users dataset. It may be absent, closed or
    // empty, and then only the caption prints.
    const QString atendente = [] {
        db::DataSet* v = DadosUsuarios()->Vendedor;
        return v && v->active() && !v->isEmpty() ? db::columnText(v, "A_NOME") : QString();
    }();
    report::Report r;
    r.title = QStringLiteral("Etiqueta Grande Modelo II");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {15, 25, 6, 11});
    report::Band& b = r.addBand(report::BandType::Detail, 119.3);
    // The row height is the same for both fonts, so a larger size has to fit the 6 given to each
    // field.
    const Font f(m_b ? QStringLiteral("Courier New") : QStringLiteral("Arial"), m_b ? 10 : 12);
    // Usable width: the 210 of A4 less the side margins of 15 and 6.
    const double L = 189;
    double y = 0;
    // Prints one row of caption and value pairs in equal columns and advances by 8. Two fields get
    // 94.5 each and three get 63, with 1 left free between neighbours. A pair without a value
    // prints its caption alone, which also serves for the blanks of the last row.
    const auto linha = [&](std::initializer_list<std::pair<QString, QString>> campos) {
        const double w = L / double(campos.size());
        double x = 0;
        for (const auto& [rotulo, valor] : campos) {
            b.addLabel(x, y, w - 1, 6, valor.isEmpty() ? rotulo : rotulo + QStringLiteral(" ") + valor, f);
            x += w;
        }
        y += 8;
    };
    const QString nasc = layTexto(layData(DadosPacientes()->Paciente, "NASC"));
    // Model IIb uses twelve rows of 8 plus 14 for the address, 110 in all, within the band of
    // 119.3. A new row has to fit in what remains.
    if (m_b) {
        linha({{QStringLiteral("Data:"), layTexto(layAtendimento())}, {QStringLiteral("Hora:"), layHora()}});
        linha({{QStringLiteral("Atendimento:"), layC("CODIGOCPS")}, {QStringLiteral("Prontuário:"), layC("CODIGOPAC")}});
        linha({{QStringLiteral("Nome:"), layC("A_NOME")}});
        linha({{QStringLiteral("Pront. Antigo:"), layP("PRONTUARIO")}});
        linha({{QStringLiteral("Nasc:"), nasc}, {QStringLiteral("Idade:"), layIdadeAnos()}});
        linha({{QStringLiteral("Sexo:"), layP("SEXO")}, {QStringLiteral("Raça:"), layP("COR")}});
        linha({{QStringLiteral("Mãe.:"), layP("MAE")}});
        b.addLabel(0, y, L, 12, QStringLiteral("End.: ") + layEndereco(true), f).setWordWrap(true);
        // The address is placed outside `linha`, so `y` is moved by hand: 12 for the two-line box
        // and 2 of space.
        y += 14;
        linha({{QStringLiteral("Tel.:"), layP("TELEFONE")}});
        linha({{QStringLiteral("Responsável:"), layP("SEGURADO")}});
        linha({{QStringLiteral("RG:"), layP("IDENTIDADE")}, {QStringLiteral("CNS:"), layP("CARTAO")}});
        linha({{QStringLiteral("Profissional:"), m.nome}});
        linha({{QStringLiteral("Atendente:"), atendente}});
    } else {
        linha({{QStringLiteral("Data:"), layTexto(layAtendimento())}, {QStringLiteral("Hora:"), layHora()}});
        linha({{QStringLiteral("Nome:"), layC("A_NOME")}});
        linha({{QStringLiteral("Prontuário:"), layC("CODIGOPAC")}, {QStringLiteral("Nascimento:"), nasc}});
        linha({{QStringLiteral("Idade:"), layIdadeAnos()}, {QStringLiteral("Sexo:"), layP("SEXO")}, {QStringLiteral("Raça:"), layP("COR")}});
        b.addLabel(0, y, L, 12, QStringLiteral("Endereço: ") + layEndereco(true), f).setWordWrap(true);
        // Same step as in the other model; without it the telephone row would print over the
        // address.
        y += 14;
        linha({{QStringLiteral("Telefone:"), layP("TELEFONE")}});
        linha({{QStringLiteral("Responsável:"), layP("SEGURADO")}});
        linha({{QStringLiteral("RG:"), layP("IDENTIDADE")}, {QStringLiteral("CNS:"), layP("CARTAO")}});
        linha({{QStringLiteral("Profissional:"), m.nome}});
        linha({{QStringLiteral("Atendente:"), atendente}});
        linha({{QStringLiteral("Triagem:"), QString()}, {QStringLiteral("Hipertensão:(   )"), QString()}, {QStringLiteral("Diabetes: (   )"), QString()}});
    }
    return r.layout();
}

TFicha_CPSMDG::TFicha_CPSMDG(QObject* parent) : QObject(parent) {}
TFicha_CPSMDG::~TFicha_CPSMDG() = default;

// Large model III, with free positions instead of equal columns. The margins of 10 and 6 leave a
// width of 194, which the last field of the full rows reaches exactly, as in 152 + 42.
report::Document TFicha_CPSMDG::Documento()
{
    layPaciente();
    report::Report r;
    r.title = QStringLiteral("Etiqueta Grande Modelo III");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 25, 6, 11});
    report::Band& b = r.addBand(report::BandType::Detail, 134.1);
    const Font f(QStringLiteral("Arial"), 10);
    const double L = 194;
    // Each entry holds position, width and the finished text. The texts are read while the table
    // is being built, so the shared patient must already be the right one. Rows are 10 apart.
    const struct {
        double x, y, w;
        QString texto;
    } campos[] = {
        {0, 0, 60, QStringLiteral("Nº Registro: ") + layP("CODIGOPAC")},
        {62, 0, 66, QStringLiteral("Nº Prontuário Ambatório: ") + layP("GAVETA")},
        {130, 0, 64, QStringLiteral("Nº Prontuário Internamento: ") + layP("GAVETA1")},
        {0, 10, 150, layP("A_NOME")},
        {152, 10, 42, QStringLiteral("Idade: ") + layIdadeAnos()},
        {0, 20, 40, layP("SEXO")},
        {42, 20, 152, layP("ENDERECO") + QStringLiteral(", ") + layP("NUMERO") + QStringLiteral(", ") + layP("BAIRRO") + QStringLiteral(" ") +
                          layP("COMPLEMENTO")},
        {0, 30, 130, layP("CIDADE") + QStringLiteral("/") + layP("UF") + QStringLiteral(" CEP:") + layP("CEP")},
        {132, 30, 62, layP("TELEFONE")},
        {0, 40, L, QStringLiteral("RESPOSÁVEL: ") + layP("SEGURADO")},
        {0, 50, 97, layP("PAI")},
        {98, 50, 96, layP("MAE")},
        {0, 60, 40, layTexto(layData(DadosPacientes()->Paciente, "NASC"))},
        {42, 60, 40, QStringLiteral("BRASILEIRA")},
        {84, 60, 50, layP("NATURALIDADE")},
        {136, 60, 58, layP("TRABALHO")},
        {0, 70, L, QStringLiteral("PLANO SAÚDE: ") + layP("PLANO")},
    };
    // All fields are 5 high and do not wrap; a field that needs a second line needs its own
    // treatment.
    for (const auto& c : campos) b.addLabel(c.x, c.y, c.w, 5, c.texto, f);
    return r.layout();
}

// ---------------------------------------------------------------- "#" labels

TEtiqueta1::TEtiqueta1(QObject* parent) : QObject(parent) {}
TEtiqueta1::~TEtiqueta1() = default;

// Label with company, attendance and plan. The birth date is that of the attendance's own row, and
// w_data is printed as the caller left it: nothing here fills or checks it.
report::Document TEtiqueta1::Documento()
{
    layPaciente();
    const QDate nasc = layData(DadosAtendimento()->CPS1, "NASC");
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {7.62, 12.7, 12.7, 12.7});
    report::Band& b = r.addBand(report::BandType::Detail, 21.4);
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(0, 0, 100, 4, layE("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 9, true));
    b.addLabel(0, 4.5, 100, 4, layC("A_NOME"), f);
    layLinha(b, 0, 9, 33, QStringLiteral("CPS:"), layC("CODIGOCPS"), f);
    layLinha(b, 34, 9, 33, QStringLiteral("Data:"), w_data, f);
    layLinha(b, 68, 9, 32, QStringLiteral("Hora:"), layHora(), f);
    layLinha(b, 0, 13, 50, QStringLiteral("Nascimento:"), layTexto(nasc), f);
    layLinha(b, 51, 13, 49, QStringLiteral("Idade:"), nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString(), f);
    layLinha(b, 0, 17, 100, QStringLiteral("Convenio:"), layConvenio(), f);
    return r.layout();
}

TEtiqueta9::TEtiqueta9(QObject* parent) : QObject(parent) {}
TEtiqueta9::~TEtiqueta9() = default;

// Shorter relative of the previous label, with the company's short name and no hour or age. W_daTA
// likewise has to hold its text before the call.
report::Document TEtiqueta9::Documento()
{
    layPaciente();
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {12.7, 12.7, 12.7, 12.7});
    report::Band& b = r.addBand(report::BandType::Detail, 19.8);
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(0, 0, 30, 4, layC("CODIGOCPS"), Font(QStringLiteral("Arial"), 9, true));
    b.addLabel(32, 0, 30, 4, W_daTA, f);
    b.addLabel(0, 4.5, 100, 4, layC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    b.addLabel(0, 9, 100, 4, layConvenio(), f);
    b.addLabel(0, 13.5, 50, 4, layE("APELIDO"), f);
    layLinha(b, 51, 13.5, 49, QStringLiteral("Nasc. "), layTexto(layData(DadosAtendimento()->CPS1, "NASC")), f);
    return r.layout();
}

// ---------------------------------------------------------------- outpatient label

TEtiquetaPac2::TEtiquetaPac2(QObject* parent) : QObject(parent) {}
TEtiquetaPac2::~TEtiquetaPac2() = default;

// Outpatient label on Letter paper, using the left 95 of the page. Everything but the plan comes
// from the patient's record.
report::Document TEtiquetaPac2::Documento()
{
    layPaciente();
    QString endereco = layP("ENDERECO") + QStringLiteral(", ") + layP("CIDADE") + QStringLiteral("/") + layP("UF");
    // The postal code brings its own " - ", so a patient without one gets no loose dash at the end
    // of the address.
    if (!layP("CEP").isEmpty()) endereco += QStringLiteral(" - ") + layP("CEP");
    report::Report r;
    r.title = QStringLiteral("Etiqueta do Paciente");
    r.setPage(report::Paper::Letter, report::Orientation::Portrait, {10, 5, 10, 10});
    report::Band& b = r.addBand(report::BandType::Detail, 34.7);
    const Font f(QStringLiteral("Arial"), 9);
    const Font n(QStringLiteral("Arial"), 10, true);
    b.addLabel(0, 0, 95, 4.5, layP("CODIGOPAC"), n).setAlign(report::Align::Center);
    b.addLabel(0, 5, 95, 4.5, layP("A_NOME"), n);
    b.addLabel(0, 10, 95, 8.5, endereco, f).setWordWrap(true);
    layLinha(b, 0, 19, 47, QStringLiteral("Nasc.: "), layTexto(layData(DadosPacientes()->Paciente, "NASC")), f);
    layLinha(b, 48, 19, 47, QStringLiteral("RG: "), layP("IDENTIDADE"), f);
    layLinha(b, 0, 23.5, 95, QStringLiteral("Convênio: "), layConvenio(), f);
    layLinha(b, 0, 28, 47, QStringLiteral("Tel: "), layP("TELEFONE"), f);
    layLinha(b, 48, 28, 47, QStringLiteral("Matrícula: "), layP("MATRICULA"), f);
    return r.layout();
}

// ---------------------------------------------------------------- exam label 2.5 cm

TEtiquetaExameModelo2_5cm::TEtiquetaExameModelo2_5cm(QObject* parent) : QObject(parent) {}
TEtiquetaExameModelo2_5cm::~TEtiquetaExameModelo2_5cm() = default;

// Turns a label number into page margins for a sheet of two columns by five rows, numbered left to
// right and then down.
void TEtiquetaExameModelo2_5cm::posiciona(int posicao)
{
    // A number outside 1 to 10 leaves the margins as they were; no message is given.
    if (posicao < 1 || posicao > 10) return;
    // Odd numbers are in the left column and even ones in the right.
    MargemEsquerda = posicao % 2 == 1 ? 12 : 112;
    // The integer division makes both labels of a row share one top. Position 5 gives (5 - 1) / 2
    // = 2, so 10.02 + 50.8 = 60.82; position 6 gives the same top at left 112.
    TopoLinha = 10.02 + 25.4 * ((posicao - 1) / 2);
    MargemTopo = TopoLinha;
}

// Asks for the position, the exams and a confirmation, and stores what Documento prints. False
// means that nothing should be printed, either for a position that is not a number or for an
// answer other than Yes; the fields may already have changed by then.
bool TEtiquetaExameModelo2_5cm::Prepara()
{
    // Cancelling the box counts as position 1 and goes on. Confirming it empty is different: empty
    // text is no number and ends with the error.
    const QString resposta = ui::inputBox(QStringLiteral("Etiqueta"), QStringLiteral("Posição"), QStringLiteral("1")).value_or(QStringLiteral("1")).trimmed();
    bool ok = false;
    const int posicao = resposta.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(resposta));
        return false;
    }
    db::DataSet* itens = DadosConta()->CPS2;
    if (itens && itens->active()) itens->first();
    mudaTabelaOrigem(QStringLiteral("CPS"));
    // Starts a new list, so that a second print from the same object does not repeat the earlier
    // exams.
    QrExames.clear();
    // With "S" there is one question per item of the account, with the item's name as the
    // suggestion; otherwise a single free description is asked for.
    if (LeParametro(QStringLiteral("OpcaoProcedimentoNaEtiqueta")).trimmed() == QLatin1String("S")) {
        if (itens && itens->active())
            for (itens->first(); !itens->eof(); itens->next()) {
                const QString nome = db::columnText(itens, "NOMEPROCEDIMENTO");
                // Cancelling keeps the suggested name and moves to the next item; it does not end
                // the loop.
                QrExames << ui::inputBox(QStringLiteral("Descrição do Exame"), QStringLiteral("Exame"), nome).value_or(nome);
            }
        // The loop leaves the shared dataset past its last row. It goes back to the first row, not
        // to the one that was current before.
        if (itens && itens->active()) itens->first();
    } else {
        QrExames << ui::inputBox(QStringLiteral("Descrição do Exame"), QStringLiteral("Exame"), QString()).value_or(QString());
    }
    posiciona(posicao);
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Confirma a Impressão?"), ui::Buttons::YesNo,
                        QStringLiteral("Confirmação de Impressão")) != ui::Answer::Yes)
        return false;
    // The user's own extra top margin comes first; the general parameter is read only when that
    // one is blank.
    QString aumento = LeParametroUsuario(QStringLiteral("AumentodaMargemtop"), QStringLiteral("NADA")).trimmed();
    if (aumento.isEmpty()) aumento = LeParametro(QStringLiteral("AumentodaMargemtop")).trimmed();
    // Added to TopoLinha, the unadjusted top, so repeated calls do not accumulate the increase.
    // With "3", position 1 starts at 13.02. Text that is not a whole number adds 0.
    MargemTopo = TopoLinha + (aumento.isEmpty() ? 0 : aumento.toInt());
    return true;
}

// Chooses the name for the "At Dr:" line. The argument plays no part in the choice.
void TEtiquetaExameModelo2_5cm::mudaTabelaOrigem(const QString& origem)
{
    Q_UNUSED(origem);
    Profissional = layC("NOMEMEDICO");
    // This default stays unless the parameter is "S" and a requesting doctor is found for the
    // attendance's SOLCREMEB, so the name is not lost when the lookup returns no row.
    if (LeParametro(QStringLiteral("ExibirSolicitNaEtiq2_5")).trimmed() != QLatin1String("S")) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT NOME, TIPO, CNPJ, CPF, UF FROM MEDICOSOLICITANTE WHERE CRM = :K AND TIPO <> 'Cancelado'"));
    q.setParam(QStringLiteral("K"), layC("SOLCREMEB"));
    q.open();
    if (!q.isEmpty()) Profissional = db::columnText(&q, "NOME");
}

// Lays out one label; its place on the sheet comes wholly from the left and top margins prepared
// earlier. The band of 25.4 equals the distance between rows. In the right column the fields end
// at 112 + 86 = 198.
report::Document TEtiquetaExameModelo2_5cm::Documento()
{
    const QString pla = layC("CODIGOPLA");
    // Types "3" and "2" have their own names and every other value, blank included, prints as
    // outpatient.
    const QString tipo = pla == QLatin1String("3")   ? QStringLiteral("Internamento")
                         : pla == QLatin1String("2") ? QStringLiteral("Emergência")
                                                     : QStringLiteral("Ambulatório");
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Exame");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {MargemEsquerda, MargemTopo, 5, 5});
    report::Band& b = r.addBand(report::BandType::Detail, 25.4);
    const Font f(QStringLiteral("Arial"), 6.5);
    const Font n(QStringLiteral("Arial"), 6.5, true);
    // One exam per line in a box 7 high, right above the name at 7.5, so the space suits about two
    // lines of this font.
    b.addLabel(0, 0, 86, 7, QrExames.join(QLatin1Char('\n')), n).setWordWrap(true);
    layLinha(b, 0, 7.5, 86, QStringLiteral("Nome: "), layC("A_NOME"), f);
    layLinha(b, 0, 10.5, 86, QStringLiteral("At Dr: "), Profissional, f);
    layLinha(b, 0, 13.5, 42, QStringLiteral("Data: "), layTexto(layAtendimento()), f);
    layLinha(b, 43, 13.5, 43, QStringLiteral("RG: "), layP("IDENTIDADE"), f);
    layLinha(b, 0, 16.5, 42, QStringLiteral("CPS: "), layC("CODIGOCPS"), f);
    layLinha(b, 43, 16.5, 43, QStringLiteral("Tipo: "), tipo, f);
    layLinha(b, 0, 19.5, 86, QStringLiteral("Convênio: "), layConvenio(), f);
    return r.layout();
}

// ---------------------------------------------------------------- collection tubes

TETIQUETAELGIN::TETIQUETAELGIN(QObject* parent) : QObject(parent) {}
TETIQUETAELGIN::~TETIQUETAELGIN() = default;

// Prints one tube label per exam bench of the attendance, each on its own page of 50 by 29.9, all
// joined in a single document.
report::Document TETIQUETAELGIN::Documento()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Ordering by bench is what allows the grouping below to compare neighbouring rows only. The
    // left join keeps exams assigned to no bench. DISTINCT looks at the whole row, so one exam
    // with two different quantities still gives two rows.
    q.setSql(QStringList{QStringLiteral("SELECT DISTINCT B.COD_BANCADA, C.GRUPOSUS||C.CODIGOAMB AS CODIGOAMB, C.QUANTIDADE, S.LAB AS MNM, M.NOME"),
                         QStringLiteral("FROM CPS2 C"), QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV=C.CODIGOSERV)"),
                         QStringLiteral("LEFT JOIN BANCADAEXAME B ON (B.LAB=S.LAB)"),
                         QStringLiteral("LEFT JOIN MATCOLETA M ON (M.INDICE=S.MATCOLETA)"),
                         QStringLiteral("WHERE C.CODIGOCPS2 = :K AND S.A_TIPO='E'"), QStringLiteral("ORDER BY 1 ASC")});
    q.setParam(QStringLiteral("K"), layC("CODIGOCPS").toLongLong());
    q.open();
    // Consecutive rows of one bench make one label.
    std::vector<std::pair<QString, QString>> grupos;
    bool primeiro = true;
    for (q.first(); !q.eof(); q.next()) {
        const db::Field* f = q.findField(QStringLiteral("COD_BANCADA"));
        // A missing bench becomes empty text, distinct from bench "0", so exams without a bench
        // share a label of their own.
        const QString bancada = f && !f->isNull() ? QString::number(f->asInteger()) : QString();
        // `primeiro` is tested first because back() on an empty vector is undefined. Rows (1, A),
        // (1, B), (2, C) give two groups, " A B" and " C".
        if (primeiro || grupos.back().first != bancada) grupos.emplace_back(bancada, QString());
        primeiro = false;
        grupos.back().second += QStringLiteral(" ") + db::columnText(&q, "MNM");
    }
    layPaciente();
    const QDate nasc = layData(DadosPacientes()->Paciente, "NASC");
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Tubo de Coleta");
    // Margins of 1 leave 48 by 27.9, the band height and the full field width used below.
    r.setCustomPage(50, 29.9, report::Orientation::Portrait, {1, 1, 1, 1});
    report::Document doc;
    // Each bench gets a separate report, so its fields start again from the top of a new page.
    for (const auto& g : grupos) {
        report::Report e;
        e.title = r.title;
        e.setCustomPage(50, 29.9, report::Orientation::Portrait, {1, 1, 1, 1});
        report::Band& b = e.addBand(report::BandType::Detail, 27.9);
        const Font f(QStringLiteral("Arial"), 6);
        b.addLabel(0, 0, 28, 3, layE("APELIDO"), Font(QStringLiteral("Arial"), 6, true));
        b.addLabel(29, 0, 19, 3, layC("CODIGOCPS"), Font(QStringLiteral("Arial"), 6, true));
        b.addLabel(0, 3.2, 48, 6.4, layP("A_NOME"), Font(QStringLiteral("Arial"), 7, true)).setWordWrap(true);
        b.addLabel(0, 10, 48, 3, layTexto(layAtendimento()) + QStringLiteral(" ") + layHora(), f);
        layLinha(b, 0, 13, 20, QStringLiteral("Sexo: "), layP("SEXO"), f);
        layLinha(b, 21, 13, 27, QStringLiteral("Nasc: "), layTexto(nasc), f);
        b.addLabel(0, 16.5, 48, 11, g.second, f).setWordWrap(true);
        report::Document d = e.layout();
        // The first document is taken whole, which gives the result its title and page; later ones
        // only add to it.
        if (doc.pages.empty())
            doc = std::move(d);
        else
            doc.append(std::move(d));
    }
    // Without exams the result comes from the report that has a title and page size but no band,
    // so the caller still receives a laid-out document.
    if (doc.pages.empty()) doc = r.layout();
    return doc;
}

// ---------------------------------------------------------------- simple label

TEtiqueta2::TEtiqueta2(QObject* parent) : QObject(parent) {}
TEtiqueta2::~TEtiqueta2() = default;

// Simple label with company, name and, usually, the date. Margins of 10 and 2 on a page 100 wide
// leave the 88 used by the fields.
report::Document TEtiqueta2::Documento()
{
    // The current procedure item decides whether the date shows.
    db::DataSet* itens = DadosConta()->CPS2;
    const QString codigo = itens && itens->active() && !itens->isEmpty() ? db::columnText(itens, "CODIGOAMB") : QString();
    // Two procedure codes hide the date. With no current item the code is empty and the date
    // shows. The choice is kept in DataVisivel and worked out again at each call, so setting it
    // beforehand has no effect.
    DataVisivel = codigo != QLatin1String("40808033") && codigo != QLatin1String("32080050");
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação do Paciente");
    r.setCustomPage(100, 35, report::Orientation::Portrait, {10, 10, 2, 2});
    report::Band& b = r.addBand(report::BandType::Detail, 22);
    const Font f(QStringLiteral("Arial"), 9);
    b.addLabel(0, 0, 88, 4.5, layE("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 9, true));
    layLinha(b, 0, 6, 88, QStringLiteral("Sr(a).: "), layC("A_NOME"), f);
    if (DataVisivel) layLinha(b, 0, 12, 88, QStringLiteral("Data.: "), layTexto(layAtendimento()), f);
    return r.layout();
}
