/*
 * Builds the printed prevention sheet of one record. monta opens the record and its lesions, turns
 * the record into assessment, measure and schedule lines kept as members, and lays them in bands
 * chained under the title band. The lesion rows then drive a group heading and a detail band,
 * whose closures fill in the text while Documento or exportaPdf lays the report out. Those
 * closures use the lesion query and items owned by the report, so the object has to outlive the
 * layout. The accessors describe the last sheet built and are empty before the first.
 */
#include "wound_care/FichaPrevencao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "wound_care/MapaCorporal.h"
#include "wound_care/TextoPrevencao.h"

namespace {

// Converts layout units of 1/96 inch to millimetres: 96 units give 25.4.
double ufp(double unidades) { return report::units(unidades); }

// Reads the column untrimmed; callers that print a name or an address trim it afterwards.
QString textoFp(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome, db::Trim::No)); }

QDateTime dataFp(db::Query* q, const char* nome) { return db::columnDateTime(q, nome); }

// Dates up to the year 1900 count as not filled in and print blank, as invalid ones do: 30/12/1899
// gives an empty string, 01/01/1901 is formatted.
QString diaFp(db::Query* q, const char* nome, const char* formato)
{
    const QDateTime d = dataFp(q, nome);
    return d.isValid() && d.date().year() > 1900 ? d.toString(QLatin1String(formato)) : QString();
}

}  // namespace

// Prepares the statements without opening them. SGBD() must already exist, since it is
// dereferenced straight away.
TFicha_Prevencao2::TFicha_Prevencao2()
{
    TSGBD& s = *SGBD();
    PeleInfo = std::make_unique<db::Query>(s.Fatura, s.TransFatura);
    // With inner joins the record yields no row at all when its attendance, patient or insurer is
    // missing, and monta relies on that to drop the region blocks. The insurer's name is aliased
    // to A_NOME1 because the patient's column is also a_nome.
    PeleInfo->setSql(QStringList{
        QStringLiteral("select PELE_INFO.*, cps1.codigopac, paciente.a_nome, convenio.a_nome AS A_NOME1, paciente.nasc from PELE_INFO"),
        QStringLiteral("inner join CPS1 on (pele_info.codigocps = cps1.codigocps)"),
        QStringLiteral("inner join PACIENTE on (paciente.codigopac = cps1.codigopac)"),
        QStringLiteral("inner join CONVENIO on (convenio.convenio = cps1.convenio)"), QStringLiteral("WHERE (PELE_INFO.INDICE = :INDICE)")});
    Pele = std::make_unique<db::Query>(s.Fatura, s.TransFatura);
    // The parameter INDICE is the record's number, matched against PELE. The descending order puts
    // the newest lesion first.
    Pele->setSql(QStringList{QStringLiteral("SELECT PELE.* FROM PELE"), QStringLiteral("WHERE PELE.PELE = :INDICE"),
                             QStringLiteral("ORDER BY PELE.INDICE"), QStringLiteral("DESC")});
}

// Placed in the source file because deleting through unique_ptr needs the complete query and
// report types.
TFicha_Prevencao2::~TFicha_Prevencao2() = default;

// Gives the first matching row, which is the newest lesion of that region, as plain lines. It
// moves the cursor of Pele, so it must not be called during a layout. The result is empty when
// monta has not run or has closed the query.
QString TFicha_Prevencao2::lesao(int codigo) const
{
    if (!Pele->active()) return {};
    for (Pele->first(); !Pele->eof(); Pele->next())
        if (Pele->fieldByName(QStringLiteral("PARTEDOCORPO"))->asInteger() == codigo) {
            db::Query* q = Pele.get();
            QStringList l;
            for (const prevencao::LinhaLesao& d : prevencao::textoLesao([q](const char* c) { return textoFp(q, c); })) l << d.texto;
            return l.join(QLatin1Char('\n'));
        }
    return {};
}

// Opens the data, prepares the texts and then builds the bands. Even when the record yields no
// row, the heading, patient and signature bands are still created.
void TFicha_Prevencao2::monta(int indice)
{
    using report::Font;
    // Both queries are closed before the index is bound, so that opening them fetches the rows of
    // this record.
    PeleInfo->close();
    PeleInfo->setParam(QStringLiteral("INDICE"), indice);
    PeleInfo->open();
    Pele->close();
    Pele->setParam(QStringLiteral("INDICE"), indice);
    Pele->open();
    // Without the record's attendance, patient or insurer: no region blocks.
    if (PeleInfo->isEmpty()) Pele->close();

    db::Query* info = PeleInfo.get();
    const auto texto = [info](const char* c) { return textoFp(info, c); };
    const auto data = [info](const char* c) { return dataFp(info, c); };
    // The lines are kept in members so that the accessors return exactly what was printed. The
    // grid comes last because it is sized by the number of measure lines.
    m_avaliacao = prevencao::textoAvaliacao(texto);
    m_medidas = prevencao::textoMedidas(texto, data);
    m_grade = prevencao::gradeAprazamento(int(m_medidas.size()));

    QString razao, endereco, cidade, cnpj, telefone, site;
    QImage logo;
    if (db::Query* emp = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr) {
        razao = textoFp(emp, "RAZAOSOCIAL").trimmed();
        endereco = textoFp(emp, "ENDERECO").trimmed();
        cidade = textoFp(emp, "CIDADE").trimmed();
        cnpj = textoFp(emp, "CNPJ").trimmed();
        telefone = textoFp(emp, "TELEFONE").trimmed();
        site = textoFp(emp, "HTML1").trimmed();
        // A logo that is missing or can't be decoded leaves the image null, and the heading then
        // skips it.
        if (emp->active() && !emp->isEmpty())
            if (const db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) logo.loadFromData(f->value().toByteArray());
    }

    m_rel = std::make_unique<report::Report>();
    report::Report& r = *m_rel;
    r.title = QStringLiteral("Ficha_Prevencao2");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {9, 10, 10, 10});
    // The 297 mm width of landscape A4 less side margins of 9 and 10 gives 278 mm.
    const double largura = 297 - 19;
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font mono(QStringLiteral("Courier New"), 8);

    report::Band& topo = r.addBand(report::BandType::PageHeader, 30);
    if (!logo.isNull()) topo.addImage(0, 0, 26, 26, logo);
    // The right-hand column starts at 278 - 75 = 203 mm and the title 80 mm before it, at 123. The
    // company name gets 203 - 80 - 32 = 91 mm from position 30, so it ends at 121 and leaves a 2
    // mm gap.
    const double dir = largura - 75;
    // The name ends where the title begins: a long name prints smaller.
    topo.addLabel(30, 0, dir - 80 - 32, 6, razao, Font(QStringLiteral("Arial"), 12, true, true));
    topo.addLabel(30, 7, 150, 4, QString::fromUtf8("Endereço: ") + endereco, normal);
    topo.addLabel(30, 11, 150, 4, QStringLiteral("Cidade..: ") + cidade, normal);
    topo.addLabel(30, 15, 100, 4, QStringLiteral("CNPJ: ") + cnpj, normal);
    topo.addLabel(30, 19, 100, 4, QStringLiteral("Telefone: ") + telefone, normal);
    topo.addLabel(130, 19, 100, 4, QStringLiteral("Site...: ") + site, normal);
    topo.addLabel(dir - 80, 0, 80, 6, QString::fromUtf8("Prevenção de Lesão de Pele"), Font(QStringLiteral("Arial"), 11, true, true));
    topo.addLabel(dir, 0, 75, 5, QString::fromUtf8("Número: ") + textoFp(info, "INDICE"), negrito);
    topo.addLabel(dir, 5, 75, 5, QString::fromUtf8("Data da Avaliação: ") + diaFp(info, "DATA", "dd/MM/yyyy HH:mm"), normal);
    topo.addLabel(dir, 10, 75, 5, QStringLiteral("CPS..: ") + textoFp(info, "CODIGOCPS"), negrito);
    topo.addShape(0, 28, largura, 0.5, report::ShapeType::HorizontalLine);

    report::Band& paciente = r.addBand(report::BandType::Title, 12);
    paciente.addLabel(0, 1, 150, 4, QStringLiteral("Paciente: ") + textoFp(info, "CODIGOPAC") + QStringLiteral(" - ") + textoFp(info, "A_NOME").trimmed(),
                      negrito);
    QString idade;
    const QDateTime nasc = dataFp(info, "NASC");
    const QDateTime dia = dataFp(info, "DATA");
    // Age is taken on the day of the assessment, so a reprint doesn't change it; without both
    // dates it stays blank.
    if (nasc.isValid() && dia.isValid()) idade = QString::number(core::CalculaIdade(nasc.date(), dia.date()));
    paciente.addLabel(155, 1, 30, 4, QStringLiteral("Idade: ") + idade, normal);
    paciente.addLabel(190, 1, 40, 4, QStringLiteral("Nasc: ") + diaFp(info, "NASC", "dd/MM/yyyy"), normal);
    paciente.addLabel(0, 6, 100, 4, QString::fromUtf8("Convênio: ") + textoFp(info, "A_NOME1").trimmed(), normal);
    paciente.addLabel(105, 6, 70, 4, QStringLiteral("Ala: ") + w_Ala, normal);
    paciente.addLabel(180, 6, 70, 4, QStringLiteral("Leito: ") + w_Leito, normal);
    paciente.addShape(0, 11, largura, 0.3, report::ShapeType::HorizontalLine);

    // The assessment beside the two pictures as the window drew them.
    const double altura = ufp(268);
    // Hung under the patient band, with the heading and the measures chained below in turn, so
    // these parts follow one another once, ahead of the regions.
    report::Band& avaliacao = paciente.addChild(altura + 2);
    avaliacao.autoStretch = true;
    avaliacao.addMemo(0, 1, 130, altura, m_avaliacao.join(QLatin1Char('\n'))).font = mono;
    // Each width follows from the height by the proportions of its drawing, 261 × 468 and 290 ×
    // 466, which keeps the bodies undistorted. At about 70.9 mm high the front is about 39.5 mm
    // wide, so the back starts near 185.5.
    avaliacao.addImage(140, 1, altura * 261.0 / 468.0, altura, QRImage1);
    avaliacao.addImage(140 + altura * 261.0 / 468.0 + 6, 1, altura * 290.0 / 466.0, altura, QRImage2);

    report::Band& cabecalho = avaliacao.addChild(10);
    cabecalho.addLabel(0, 1, 60, 5, QString::fromUtf8("PRESCRIÇÃO"), Font(QStringLiteral("Arial"), 9, true));
    const double grade = 150;
    cabecalho.addLabel(grade, 0, largura - grade, 4, QStringLiteral("APRAZAMENTO"), negrito).setAlign(report::Align::Center);
    // Twelve two-hour columns that begin with the morning and run past midnight. They share the
    // 128 mm right of the grid's start, about 10.7 mm each.
    const char* horas[] = {"08", "10", "12", "14", "16", "18", "20", "22", "24", "02", "04", "06"};
    const double passo = (largura - grade) / 12.0;
    for (int h = 0; h < 12; ++h) cabecalho.addLabel(grade + h * passo, 5, passo, 4, QLatin1String(horas[h]), negrito).setAlign(report::Align::Center);

    report::Band& medidas = cabecalho.addChild(10);
    // The measures and the grid are two separate memos; the same fixed-width font in both keeps
    // their lines level.
    medidas.autoStretch = true;
    medidas.addMemo(0, 0, grade - 2, 8, m_medidas.join(QLatin1Char('\n'))).font = mono;
    // The grid's lines stand beside the measure lines after the heading.
    medidas.addMemo(grade, 0, largura - grade, 8, QStringLiteral("\n") + m_grade.join(QLatin1Char('\n'))).font = mono;

    // The region code of the current row is the group key. The lambda reads it through this object
    // during layout, not while monta runs.
    report::Band& regiao = r.addGroupHeader(7, [this] { return Pele->fieldByName(QStringLiteral("PARTEDOCORPO"))->asString(); });
    report::Item& nome = regiao.addLabel(0, 1, largura, 5, QString(), Font(QStringLiteral("Arial"), 9, true));
    nome.background = QColor(0xE9, 0xE9, 0xE9);
    db::Query* pele = Pele.get();
    // Turns the row's region code into the name used by the record; a code outside the table gives
    // an empty heading.
    regiao.beforePrint = [pele, &nome](report::Band&) {
        nome.text = mapacorporal::nomeRegistro(pele->fieldByName(QStringLiteral("PARTEDOCORPO"))->asInteger());
        return true;
    };
    report::Band& detalhe = r.addBand(report::BandType::Detail, 8);
    detalhe.autoStretch = true;
    report::RichTextItem& lesao = detalhe.addRichText(0, 0, largura, 8, QString());
    // Formats the current row's lesion as rich text, from the same lines that lesao() joins as
    // plain text.
    detalhe.beforePrint = [pele, &lesao](report::Band&) {
        lesao.text = prevencao::lesaoHtml(prevencao::textoLesao([pele](const char* c) { return textoFp(pele, c); }));
        return true;
    };

    report::Band& assinatura = r.addBand(report::BandType::Summary, 16);
    assinatura.addShape(largura / 2 - 50, 9, 100, 0.3, report::ShapeType::HorizontalLine);
    assinatura.addLabel(largura / 2 - 50, 10, 100, 5, QStringLiteral("ENFERMEIRO/ COREN (Assinatura e carimbo)"), normal).setAlign(report::Align::Center);

    report::Band& rodape = r.addBand(report::BandType::PageFooter, 7);
    rodape.addShape(0, 0, largura, 7, report::ShapeType::Rectangle).background = QColor(0xC0, 0xC0, 0xC0);
    rodape.addLabel(1, 1.5, 15, 4, QString::fromUtf8("Horário: "), normal);
    rodape.addSystemData(15, 1.5, 20, 4, report::SystemData::Time).setFont(normal);
    rodape.addLabel(38, 1.5, 10, 4, QStringLiteral("Data: "), normal);
    rodape.addSystemData(48, 1.5, 25, 4, report::SystemData::Date).setFont(normal);
    QString usuario;
    if (db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr) {
        // Falls back to the full name when the nickname is blank; with no user module the label
        // stands alone.
        usuario = textoFp(v, "APELIDO").trimmed();
        if (usuario.isEmpty()) usuario = textoFp(v, "A_NOME").trimmed();
    }
    rodape.addLabel(80, 1.5, 100, 4, QStringLiteral("Profissional: ") + usuario, normal);
    rodape.addLabel(largura - 75, 1.5, 30, 4, QStringLiteral("Ficha_Prevencao2"), normal);
    rodape.addLabel(largura - 40, 1.5, 15, 4, QString::fromUtf8("Página:"), negrito);
    rodape.addSystemData(largura - 25, 1.5, 20, 4, report::SystemData::PageNumber).setFont(negrito);

    // Lesion rows drive the group and detail bands. Ownership of the query remains with this
    // class.
    r.setDataSet(Pele.get());
}

// Each call reads the record anew and replaces the previous report.
report::Document TFicha_Prevencao2::Documento(int indice)
{
    monta(indice);
    return m_rel->layout();
}

// Lays out the same sheet as Documento and passes on the export's result and error text.
bool TFicha_Prevencao2::exportaPdf(int indice, const QString& arquivo, QString* erro)
{
    monta(indice);
    return m_rel->exportPdf(arquivo, erro);
}
