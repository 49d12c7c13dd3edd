/*
 * Builds the printed wound-care sheet of one record from three queries prepared in the
 * constructor. Each call to Documento or exportaPdf runs monta, which reopens the record and its
 * regions, may switch the company, creates a new report and hangs closures on its bands. The
 * layout that follows walks the region rows; the detail band's closure fills the block and reopens
 * the prescription items, which the sub-detail band then prints. The closures hold plain pointers
 * to the queries and references to items inside the report, so both must stay alive until the
 * layout ends. The drawings, ward and bed are copied in by monta and have to be set before it
 * runs.
 */
#include "wound_care/FichaCurativo.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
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
#include "wound_care/TextoCurativo.h"

namespace {

// Report units of the layout (1/96 inch) in millimetres.
double ufc(double unidades) { return report::units(unidades); }

// The column is read untrimmed and then passed with its name through core::TextoImpresso. Header
// callers trim the result themselves, while the wound descriptions get it as it comes.
QString textoFc(db::Query* q, const char* nome) { return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome, db::Trim::No)); }

// An invalid QDateTime formats as an empty string, so a date that can't be read leaves just its
// label on the sheet.
QString dataFc(db::Query* q, const char* nome, const char* formato)
{
    return db::columnDateTime(q, nome).toString(QLatin1String(formato));
}

// The heading data of the current company. The logo stays as raw bytes here and is decoded in
// monta.
struct EmpresaFc {
    QString razao, endereco, cidade, site, telefone, cnpj;
    QByteArray logo;
};

// Gives back a struct with blank fields when the company module is missing or its query is closed
// or empty, so the sheet still prints with bare labels.
EmpresaFc empresaFc()
{
    EmpresaFc e;
    db::Query* emp = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    if (!emp || !emp->active() || emp->isEmpty()) return e;
    e.razao = textoFc(emp, "RAZAOSOCIAL").trimmed();
    e.endereco = textoFc(emp, "ENDERECO").trimmed();
    e.cidade = textoFc(emp, "CIDADE").trimmed();
    e.site = textoFc(emp, "HTML1").trimmed();
    e.telefone = textoFc(emp, "TELEFONE").trimmed();
    e.cnpj = textoFc(emp, "CNPJ").trimmed();
    // The lookup result is tested before use, so a missing or null LOGO leaves the bytes empty and
    // monta adds no image.
    if (const db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) e.logo = f->value().toByteArray();
    return e;
}

}  // namespace

// Only the SQL is set here; nothing is opened until monta binds an index. SGBD() is dereferenced
// at once, so the database module has to exist before a sheet is created.
TFicha_Curativo::TFicha_Curativo(bool semDias) : m_semDias(semDias)
{
    TSGBD& s = *SGBD();
    Info = std::make_unique<db::Query>(s.Fatura, s.TransFatura);
    // The left joins keep the record's row even if its attendance, insurer or patient can't be
    // found; the joined columns are then null. EMPRESA is the insurer's company, which monta uses
    // for the heading.
    Info->setSql(QStringList{
        QStringLiteral("select PELEGRUPO_INFO.CODIGOCPS, PELEGRUPO_INFO.INDICE, PELEGRUPO_INFO.DATA, CPS1.CONVENIO, CPS1.CODIGOPAC, "
                       "convenio.A_NOME, convenio.EMPRESA, PELEGRUPO_INFO.DATAUSER2 AS DATA2, PACIENTE.A_NOME AS NOMEPACIENTE, "
                       "PACIENTE.NASC, PACIENTE.APELIDO"),
        QStringLiteral("from PELEGRUPO_INFO"), QStringLiteral("LEFT JOIN CPS1 ON ( CPS1.CODIGOCPS = PELEGRUPO_INFO.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN CONVENIO convenio ON (CPS1.CONVENIO = CONVENIO.CONVENIO)"),
        QStringLiteral("LEFT JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"), QStringLiteral("WHERE PELEGRUPO_INFO.INDICE = :INDICE")});
    // The parameter is called INDICE but is matched against PELE, the number of the record that
    // owns the regions. The ascending order fixes the order of the printed blocks.
    PL = std::make_unique<db::Query>(s.Fatura, s.TransFatura);
    PL->setSql(QStringList{QStringLiteral("Select * from PELEGRUPO"), QStringLiteral("WHERE PELE = :INDICE"), QStringLiteral("ORDER BY INDICE ASC")});
    // Needs both the record and the region. The two values are bound again for each block in the
    // detail band's closure.
    Itens = std::make_unique<db::Query>(s.Fatura, s.TransFatura);
    Itens->setSql(QStringList{QStringLiteral("SELECT * FROM PELE_ITEM"), QStringLiteral("WHERE PELE = :PELE AND PARTE = :PARTE"),
                              QStringLiteral("ORDER BY INDICE")});
}

// Defined here, where db::Query and report::Report can be complete types; the header only declares
// them, and unique_ptr needs the full type to delete.
TFicha_Curativo::~TFicha_Curativo() = default;

// Searches the rows left open by the last monta and returns the first match as plain lines. It
// moves the cursor of PL although it is const, so it must not run while a layout is walking the
// same query. An unopened query or an absent code gives an empty string.
QString TFicha_Curativo::descricaoRegiao(int codigo) const
{
    if (!PL->active()) return {};
    for (PL->first(); !PL->eof(); PL->next())
        if (PL->fieldByName(QStringLiteral("PARTEDOCORPO"))->asInteger() == codigo) {
            // Reads from the row the cursor stands on, in the same way as the detail band, so both
            // start from the same description lines.
            const auto coluna = [this](const char* nome) { return textoFc(PL.get(), nome); };
            QStringList l;
            for (const curativo::LinhaDescricao& d : curativo::descricao(coluna)) l << d.texto;
            return l.join(QLatin1Char('\n'));
        }
    return {};
}

// Loads the record and builds the whole report anew; no text of the regions is produced yet, as
// that happens in the closures during layout. The steps depend on each other: the record names the
// company, and the company fills the heading.
void TFicha_Curativo::monta(int indice)
{
    using report::Font;
    // Closing first makes the next open run with the new index instead of keeping the rows of an
    // earlier sheet.
    Info->close();
    Info->setParam(QStringLiteral("INDICE"), indice);
    Info->open();
    PL->close();
    PL->setParam(QStringLiteral("INDICE"), indice);
    PL->open();
    // The company of the attendance's insurer heads the default layout when it names one.
    if (!m_semDias) {
        // An empty value or "0" means that the insurer names no company and the current one stays.
        // The switch has to come before empresaFc() reads the heading.
        const QString emp = textoFc(Info.get(), "EMPRESA").trimmed();
        if (!emp.isEmpty() && emp != QLatin1String("0")) Dados()->MudaEmpresa(emp.toInt());
    }
    const EmpresaFc empresa = empresaFc();

    // The assignment destroys the previous report with its bands, so the references taken below
    // belong to the new one.
    m_rel = std::make_unique<report::Report>();
    report::Report& r = *m_rel;
    r.title = QStringLiteral("Ficha_Curativo");
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {9, 10, 10, 10});
    // 1047 units are about 277 mm (1047 × 25.4 / 96), nearly the full width of landscape A4 inside
    // its margins.
    const double largura = ufc(1047);
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);

    report::Band& titulo = r.addBand(report::BandType::PageHeader, 38);
    if (!empresa.logo.isEmpty()) {
        QImage logo;
        // Bytes that don't decode as an image add nothing. The texts start at 115 units whether or
        // not there is a logo, clear of its 105 units.
        if (logo.loadFromData(empresa.logo)) titulo.addImage(0, 0, ufc(105), ufc(102), logo);
    }
    titulo.addLabel(ufc(115), 0, 150, 6, empresa.razao, Font(QStringLiteral("Arial"), 12, true, true));
    titulo.addLabel(ufc(115), 7, 150, 4, QString::fromUtf8("Endereço: ") + empresa.endereco, normal);
    titulo.addLabel(ufc(115), 11, 150, 4, QStringLiteral("Cidade..: ") + empresa.cidade, normal);
    titulo.addLabel(ufc(115), 15, 150, 4, QStringLiteral("Site...: ") + empresa.site, normal);
    const double dir = largura - 70;
    titulo.addLabel(dir, 0, 70, 5, QString::fromUtf8("Número: ") + textoFc(Info.get(), "INDICE"), negrito);
    titulo.addLabel(dir, 5, 70, 5, QStringLiteral("CPS..: ") + textoFc(Info.get(), "CODIGOCPS"), negrito);
    titulo.addLabel(dir, 10, 70, 4, QStringLiteral("CNPJ: ") + empresa.cnpj, normal);
    titulo.addLabel(dir, 14, 70, 4, QStringLiteral("Telefone: ") + empresa.telefone, normal);
    titulo.addShape(0, 20, largura, 0.5, report::ShapeType::HorizontalLine);
    titulo.addLabel(ufc(115), 21, 120, 6, QString::fromUtf8("Tratamento da Lesão de Pele"), Font(QStringLiteral("Arial"), 11, true, true));
    titulo.addLabel(0, 27, 80, 4, QString::fromUtf8("Início do Tratamento: ") + dataFc(Info.get(), "DATA", "dd/MM/yyyy HH:mm"), normal);
    titulo.addLabel(85, 27, 110, 4, QString::fromUtf8("Última Alteração do Tratamento ") + dataFc(Info.get(), "DATA2", "dd/MM/yyyy HH:mm"),
                    normal);
    titulo.addLabel(0, 31, 20, 4, QStringLiteral("Paciente:"), normal);
    titulo.addLabel(17, 31, 140, 4, textoFc(Info.get(), "CODIGOPAC") + QStringLiteral(" - ") + textoFc(Info.get(), "NOMEPACIENTE").trimmed(),
                    negrito);
    if (m_semDias)
        titulo.addLabel(160, 31, 100, 4, QStringLiteral("Nome Social.: ") + textoFc(Info.get(), "APELIDO").trimmed(), negrito);
    titulo.addShape(0, 37, largura, 0.5, report::ShapeType::HorizontalLine);

    // Title band: ward, bed, insurer, birth and age at the treatment's start.
    report::Band& dados = r.addBand(report::BandType::Title, 16);
    dados.addShape(0, 0.5, ufc(589), 15, report::ShapeType::Rectangle);
    dados.addLabel(1, 1.5, 70, 4, QStringLiteral("Ala: ") + w_Ala, normal);
    dados.addLabel(72, 1.5, 80, 4, QStringLiteral("Leito: ") + w_Leito, normal);
    dados.addLabel(1, 5.5, 100, 4, QString::fromUtf8("Convênio: ") + textoFc(Info.get(), "A_NOME").trimmed(), normal);
    QString idade;
    // The field is touched only when there is a row and a value; otherwise the date stays invalid,
    // and both the birth date and the age print blank.
    const QDate nasc = Info->active() && !Info->isEmpty() && !Info->fieldByName(QStringLiteral("NASC"))->isNull()
                           ? Info->fieldByName(QStringLiteral("NASC"))->asDateTime().date()
                           : QDate();
    const QDate inicio = Info->active() && !Info->isEmpty() ? Info->fieldByName(QStringLiteral("DATA"))->asDateTime().date() : QDate();
    // Age is counted up to the start of the treatment, not today, so a later reprint shows the
    // same age. Parameter idadecompleta "S" picks the text from IdadeExtenso, and other values the
    // plain number.
    if (nasc.isValid() && inicio.isValid())
        idade = LeParametro(QStringLiteral("idadecompleta")).trimmed() == QLatin1String("S") ? core::IdadeExtenso(nasc, inicio)
                                                                                            : QString::number(core::CalculaIdade(nasc, inicio));
    dados.addLabel(102, 5.5, 40, 4, QStringLiteral("Nasc: ") + (nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString()), normal);
    dados.addLabel(1, 10, 140, 4, QStringLiteral("Idade: ") + idade, normal);

    // One block per region, oldest first.
    report::Band& detalhe = r.addBand(report::BandType::Detail, ufc(268));
    detalhe.autoStretch = true;
    report::Item& regiao = detalhe.addLabel(0, 0, ufc(583), 5, QString(), Font(QStringLiteral("Arial"), 9, true));
    regiao.background = QColor(0xE9, 0xE9, 0xE9);
    report::RichTextItem& texto = detalhe.addRichText(0, 5.5, ufc(580), 10, QString());
    // Both drawings are handed over while the band is built, so setting QRImage1 or QRImage2 after
    // monta does not go through this code.
    report::ImageItem& frente = detalhe.addImage(ufc(588), 0, ufc(233), ufc(268), QRImage1);
    report::ImageItem& costas = detalhe.addImage(ufc(822), 0, ufc(222), ufc(269), QRImage2);
    db::Query* pl = PL.get();
    db::Query* itens = Itens.get();
    // Runs once the layout reaches a region row, after monta has returned. It therefore captures
    // the query pointers by value and the items by reference to objects the report owns.
    detalhe.beforePrint = [pl, itens, &regiao, &texto, &frente, &costas, &detalhe](report::Band&) {
        // The drawings belong to the first block alone. It reserves 268 units (about 71 mm) for
        // them, and later blocks start at 40 (about 10.6 mm) and stretch with their text. Height
        // and visibility are set on every row because the same band object is reused.
        const bool primeiro = detalhe.report()->detailNumber() <= 1;
        frente.visible = costas.visible = primeiro;
        detalhe.height = primeiro ? ufc(268) : ufc(40);
        const int codigo = pl->fieldByName(QStringLiteral("PARTEDOCORPO"))->asInteger();
        const QString nome = mapacorporal::nomeFicha(codigo);
        if (!nome.isEmpty()) regiao.text = nome;
        const auto coluna = [pl](const char* n) { return textoFc(pl, n); };
        texto.text = curativo::descricaoHtml(curativo::descricao(coluna));
        // The items must be reopened for this region here, before the sub-detail band below walks
        // them; otherwise it would print the previous region's lines.
        itens->close();
        itens->setParam(QStringLiteral("PELE"), pl->fieldByName(QStringLiteral("PELE"))->value());
        itens->setParam(QStringLiteral("PARTE"), pl->fieldByName(QStringLiteral("PARTEDOCORPO"))->value());
        itens->open();
        return true;
    };
    report::Band& prescricao = detalhe.addChild(ufc(44));
    prescricao.addLabel(0, 2, 40, 5, QString::fromUtf8("PRESCRIÇÃO"), Font(QStringLiteral("Arial"), 9, true));
    const double grade = largura - ufc(457);
    prescricao.addShape(grade, 0, ufc(457), ufc(44), report::ShapeType::Rectangle);
    // Eight edges bound seven day columns, in layout units. Day 1 runs from 588 to 656, which is
    // 68 units or about 18 mm; the loop reads edge d + 1, so the last value is needed too.
    const double colunas[] = {588, 656, 722, 791, 859, 927, 993, 1047};
    if (!m_semDias) {
        prescricao.addLabel(grade, 0.5, ufc(457), 5, QStringLiteral("APRAZAMENTO"), negrito).setAlign(report::Align::Center);
        for (int d = 0; d < 7; ++d) {
            prescricao.addLabel(ufc(colunas[d]), 6, ufc(colunas[d + 1] - colunas[d]), 5, QStringLiteral("DIA %1").arg(d + 1),
                                Font(QStringLiteral("Arial"), 8, true, true))
                .setAlign(report::Align::Center);
            prescricao.addShape(ufc(colunas[d]), 5.5, 0.1, ufc(44) - 5.5, report::ShapeType::VerticalLine);
        }
    }
    // The region's prescription lines.
    report::Band& linha = r.addSubDetail(ufc(22), Itens.get());
    linha.autoStretch = true;
    report::Item& textoLinha = linha.addDbMemo(1, 0.5, ufc(580), ufc(20), QStringLiteral("TEXTO"));
    textoLinha.font = Font(QStringLiteral("Arial"), 9);
    linha.addShape(0, ufc(22), largura, 0.1, report::ShapeType::HorizontalLine);
    // Without days a single line parts the text from the blank space at its right; with days the
    // lines repeat the edges used in the heading, so the columns run on downwards.
    if (m_semDias) linha.addShape(ufc(588), 0, 0.1, ufc(22), report::ShapeType::VerticalLine);
    else
        for (int d = 0; d < 7; ++d) linha.addShape(ufc(colunas[d]), 0, 0.1, ufc(22), report::ShapeType::VerticalLine);
    linha.beforePrint = [itens, &textoLinha](report::Band&) {
        const QString t = itens->fieldByName(QStringLiteral("TEXTO"))->asString();
        // Headings are recognised by their exact text. Bold is assigned on each row, so it doesn't
        // carry over from a heading to the next line.
        textoLinha.font.bold = t == QString::fromUtf8("PRESCRIÇÃO") || t == QLatin1String("OUTRAS CONDUTAS");
        return true;
    };
    report::Band& assinatura = r.addBand(report::BandType::Summary, ufc(53));
    assinatura.addShape(largura / 2 - 50, ufc(30), 100, 0.3, report::ShapeType::HorizontalLine);
    assinatura.addLabel(largura / 2 - 50, ufc(32), 100, 5, QStringLiteral("ENFERMEIRO/ COREN (Assinatura e carimbo)"), normal)
        .setAlign(report::Align::Center);

    report::Band& rodape = r.addBand(report::BandType::PageFooter, ufc(31));
    rodape.addShape(0, 0, largura, ufc(31), report::ShapeType::Rectangle).background = QColor(0xC0, 0xC0, 0xC0);
    // The parameter counts only in the layout without days; the default one always prints date and
    // time.
    const bool ocultaData = m_semDias && LeParametro(QStringLiteral("OcultaDataHoraFichaCurativo")).trimmed() == QLatin1String("S");
    if (!ocultaData) {
        rodape.addLabel(1, 1.5, 15, 4, QStringLiteral("Data: "), normal);
        rodape.addSystemData(12, 1.5, 25, 4, report::SystemData::Date).setFont(normal);
        rodape.addLabel(40, 1.5, 15, 4, QString::fromUtf8("Horário: "), normal);
        rodape.addSystemData(55, 1.5, 25, 4, report::SystemData::Time).setFont(normal);
    }
    QString usuario;
    if (db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr) {
        // The nickname is preferred, and the full name is used when it is blank.
        usuario = textoFc(v, "APELIDO").trimmed();
        if (usuario.isEmpty()) usuario = textoFc(v, "A_NOME").trimmed();
    }
    rodape.addLabel(90, 1.5, 100, 4, QStringLiteral("Profissional: ") + usuario, normal);
    rodape.addLabel(largura - 75, 1.5, 30, 4, QStringLiteral("Ficha_Curativo"), normal);
    rodape.addLabel(largura - 40, 1.5, 15, 4, QString::fromUtf8("Página:"), negrito);
    rodape.addSystemData(largura - 25, 1.5, 20, 4, report::SystemData::PageNumber).setFont(negrito);

    // The region rows drive the detail band. The report is given a plain pointer, while this class
    // keeps ownership of the query.
    r.setDataSet(PL.get());
}

// Queries the database again on each call, so the sheet shows the record as it is now.
report::Document TFicha_Curativo::Documento(int indice)
{
    monta(indice);
    return m_rel->layout();
}

// Rebuilds the sheet just as Documento does; success and the error text come from the report's own
// export.
bool TFicha_Curativo::exportaPdf(int indice, const QString& arquivo, QString* erro)
{
    monta(indice);
    return m_rel->exportPdf(arquivo, erro);
}
