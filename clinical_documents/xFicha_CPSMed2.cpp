/*
 * Prints two attendance sheets, a portrait one with general, triage and ophthalmology modes and a
 * landscape one with a risk classification. Both constructors place bands whose lambdas read
 * members and shared datasets later. Documento() runs QuickRepBeforePrint() to load m_cps and
 * m_textos and to settle the patient, then starts the layout; during it the summary band calls
 * QRBand1BeforePrint() for the professional's data. The three free functions supply the signature
 * image, the risk colour and the ophthalmology text. The portrait sheet reports exceptions and
 * prints on, while the landscape one lets them reach the caller and may also call for page
 * signatures.
 */
#include "clinical_documents/xFicha_CPSMed2.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"


// Returns a null image when the image database is not set up, when the code is not positive, or
// when no row is found. The key is built from the code, so doctor 12 is looked up as medicos12.
// With rubrica set, both names match and the row with the lowest NUMERO wins, whichever name it
// has; otherwise both parameters hold ASSINATURA and the condition shrinks to that name.
QImage FichaCPSMedAssinatura(int medico, bool rubrica)
{
    TSGBD* s = SGBD();
    if (!s || !s->Imagens || s->Imagens->databaseName().isEmpty() || medico <= 0) return {};
    const QList<QVariantMap> l = fichacpsmed::fichaCpsMedLinhas(
        s->Imagens, s->TransImagens,
        QStringLiteral("select IMAGEM, NOME, USER1 from IMAGENS where TIPO = :Tipo and ((NOME = :NOME) OR (NOME = :NOME1)) ORDER BY NUMERO ASC"),
        {{QStringLiteral("Tipo"), QStringLiteral("medicos") + QString::number(medico)},
         {QStringLiteral("NOME"), QStringLiteral("ASSINATURA")},
         {QStringLiteral("NOME1"), rubrica ? QStringLiteral("RUBRICA") : QStringLiteral("ASSINATURA")}});
    QImage img;
    // The format is fixed to JPEG. Bytes that do not decode as such leave img null, the same
    // result as having no row.
    if (!l.isEmpty()) img.loadFromData(l.first().value(QStringLiteral("IMAGEM")).toByteArray(), "JPEG");
    return img;
}

// The codes are not the initials of the colours: O stands for VERMELHO and E for VERDE. The match
// is exact after trimming, and an unknown or empty code gives an empty string, which the landscape
// sheet uses to print Data: in its place.
QString FichaCPSMedCorClasse(const QString& gravidade)
{
    const QString g = gravidade.trimmed();
    if (g == QLatin1String("O")) return QStringLiteral("VERMELHO");
    if (g == QLatin1String("L")) return QStringLiteral("LARANJA");
    if (g == QLatin1String("A")) return QStringLiteral("AMARELO");
    if (g == QLatin1String("B")) return QStringLiteral("BRANCO");
    if (g == QLatin1String("E")) return QStringLiteral("VERDE");
    if (g == QLatin1String("Z")) return QStringLiteral("AZUL");
    return {};
}

QString FichaCPSMedTextoOftalmo(const QVariantMap& o)
{
    // Without a record the text is a single blank and not empty, so none of the labels below is
    // printed.
    if (o.isEmpty()) return QStringLiteral(" ");
    // c hands the value to CompletaEspacos() with a column width so that the OD and OE parts can
    // line up, while v takes the value as it is. A missing column reads as an empty string in
    // both.
    const auto c = [&o](const char* n, int w) { return core::CompletaEspacos(o.value(QLatin1String(n)).toString(), w); };
    const auto v = [&o](const char* n) { return o.value(QLatin1String(n)).toString(); };
    // The eye tests are written in OD and OE pairs. The acuity values hold just the part after the
    // slash, so 40 prints as 20/40. The CERA columns are divided between two lines: 1, 2 and 5, 6
    // go to the Ceratoscopia line, 3, 4 and 7, 8 to the Paquimetria line.
    const QStringList linhas{
        QStringLiteral("Acuidade visual s/c - (OD) : 20/") + c("ACUIDADEOD", 20) + QStringLiteral("  (OE): 20/") + c("ACUIDADEOE", 20),
        QStringLiteral("Acuidade visual c/c - (OD) : 20/") + c("ACUIDADEOD1", 20) + QStringLiteral("  (OE): 20/") + c("ACUIDADEOE1", 20),
        QStringLiteral("Tonometria         -  (OD) :") + c("TONOMETRIAOD", 20) + QStringLiteral("  (OE): ") + c("TONOMETRIAOE", 20),
        QStringLiteral("Refração-OD: Esfera.:") + c("REFRACAOOD", 10) + QStringLiteral(" Cilindro:") + c("REFRACAOCILOD", 10) +
            QStringLiteral(" Eixo:") + c("REFRACAOEIXOOD", 10) + QStringLiteral("  OE: Esfera.:") + c("REFRACAOOE", 10) +
            QStringLiteral(" Cilindro:") + c("REFRACAOCILOE", 10) + QStringLiteral(" Eixo:") + c("REFRACAOEIXOOE", 10) + QStringLiteral(" Add:") +
            c("ADICIONAL", 10),
        QStringLiteral("Ceratoscopia:OD-") + v("CERA1") + QStringLiteral("  ") + v("CERA2") + QStringLiteral("  OE-") + v("CERA5") +
            QStringLiteral("  ") + v("CERA6"),
        QStringLiteral("Paquimetria.:OD-") + v("CERA3") + QStringLiteral("  ") + v("CERA4") + QStringLiteral("  OE-") + v("CERA7") +
            QStringLiteral("  ") + v("CERA8"),
        QStringLiteral("Microscopia: ") + v("MICROSCOPIA") + QStringLiteral("   Fundoscopia: ") + v("FUNDOSCOPIA") +
            QStringLiteral("    Biomicroscopia: ") + v("BIOMICROSCOPIA"),
        QStringLiteral(" ")};
    // The carriage return is the line mark that the constructor of TFicha_CPSMed2 later replaces
    // by an HTML break; another separator here would need the same change there.
    return linhas.join(u'\r');
}

// ---------------------------------------------------------------- TFicha_CPSMed2

TFicha_CPSMed2::TFicha_CPSMed2(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // Places every item of the portrait sheet once. Which sections show, and under what heading,
    // is decided by lambdas at print time, because the mode is not known until
    // QuickRepBeforePrint() has read the settings.
    Report& r = *m_relatorio;
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // The lambdas copy these pointers, not the rows. The values printed are those of the rows on
    // which the shared datasets stand during the layout, which is why QuickRepBeforePrint()
    // positions them first.
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* conv = DadosConvenios()->Convenio;

    Band& titulo = r.addBand(BandType::Title, 28);
    // The title is read through this, so a w_Titulo assigned after construction but before
    // Documento() still takes effect.
    fichacpsmed::fichaCpsMedCabecalho(titulo, L, [this] { return w_Titulo; });

    Band& corpo = r.addBand(BandType::ColumnHeader, 44);
    const auto rot = [&corpo, negrito](double x, double y, double w, const QString& t) { corpo.addLabel(x, y, w, 4, t, negrito); };
    const auto val = [&corpo, normal](double x, double y, double w, std::function<QString()> f) {
        corpo.addExpression(x, y, w, 4, std::move(f)).font = normal;
    };
    corpo.addLabel(0, 0, 30, 5, QStringLiteral(" Paciente "), Font(QStringLiteral("Arial"), 9, true));
    rot(0, 5, 12, QStringLiteral("Nome:"));
    val(12, 5, 110, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "CODIGOPAC") + QStringLiteral(" - ") + fichacpsmed::fichaCpsMedCampo(cps, "NOMEREAL"); });
    rot(125, 5, 22, QStringLiteral("Nome Social:"));
    val(147, 5, L - 147, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "APELIDO"); });
    rot(0, 9, 22, QStringLiteral("Responsável:"));
    val(22, 9, 70, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "SEGURADO"); });
    rot(95, 9, 10, QStringLiteral("Sexo:"));
    val(105, 9, 10, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "SEXO"); });
    rot(118, 9, 10, QStringLiteral("Nasc:"));
    val(128, 9, 22, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    rot(152, 9, 12, QStringLiteral("Idade:"));
    val(164, 9, 20, [this] { return w_Idade; });
    rot(0, 13, 10, QStringLiteral("Mãe:"));
    val(10, 13, 80, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "MAE"); });
    rot(92, 13, 16, QStringLiteral("Telefone:"));
    val(108, 13, 30, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "TELEFONE"); });
    rot(140, 13, 14, QStringLiteral("Celular:"));
    val(154, 13, 30, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "CELULAR"); });
    rot(0, 17, 16, QStringLiteral("Endereço:"));
    val(16, 17, 120, [this] { return w_Endereco; });
    rot(138, 17, 9, QStringLiteral("CEP:"));
    val(147, 17, 22, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "CEP"); });
    rot(0, 21, 14, QStringLiteral("Natural:"));
    val(14, 21, 60, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "NATURALIDADE"); });
    corpo.addLabel(0, 25, 30, 5, QStringLiteral(" Documento "), Font(QStringLiteral("Arial"), 9, true));
    rot(0, 30, 16, QStringLiteral("Mat/CNS:"));
    val(16, 30, 40, [this] { return w_Matricula; });
    rot(58, 30, 28, QStringLiteral("Doc. Identidade:"));
    val(86, 30, 30, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "IDENTIDADE"); });
    rot(118, 30, 10, QStringLiteral("Guia:"));
    val(128, 30, 30, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "A_GUIA"); });
    rot(160, 30, 20, QStringLiteral("Autorização:"));
    val(180, 30, L - 180, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "AUTORIZA"); });
    rot(0, 34, 16, QStringLiteral("Trabalho:"));
    val(16, 34, 60, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "TRABALHO"); });
    rot(78, 34, 36, QStringLiteral("Validade da Carteira:"));
    val(114, 34, 22, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "A_VALIDADE", "dd/MM/yyyy"); });
    rot(138, 34, 24, QStringLiteral("Ultimo Pagto:"));
    val(162, 34, 22, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "A_ULTPAGTO", "dd/MM/yyyy"); });
    rot(0, 38, 16, QStringLiteral("Convênio:"));
    val(16, 38, 60, [conv] { return fichacpsmed::fichaCpsMedCampo(conv, "A_NOME"); });
    rot(78, 38, 40, QStringLiteral("Cod. de Credenciamento:"));
    val(118, 38, 25, [conv] { return fichacpsmed::fichaCpsMedCampo(conv, "CODCRED"); });
    rot(145, 38, 25, QStringLiteral("Tipo de Atend.:"));
    val(170, 38, 10, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "CODIGOPLA"); });

    // cab takes the address of the heading member. The headings are assigned in
    // QuickRepBeforePrint(), so passing the string itself would freeze the text it has at
    // construction. With cabecalhosSecao off the heading is empty but the section stays.
    const auto cab = [this](QString* texto) { return [this, texto] { return cabecalhosSecao ? *texto : QString(); }; };
    // The stored lambda keeps just the pointer to the column name, so html must be given a string
    // literal.
    const auto html = [this](const char* coluna) { return [this, coluna] { return m_textos.value(QLatin1String(coluna)); }; };
    // Each section is attached to the band returned for the one before, so the chain of b sets the
    // order on paper and inserting a section means passing b through it. The last argument of each
    // call is the condition for the section. The start time here prints even when the headings are
    // switched off.
    Band* b = fichacpsmed::fichaCpsMedSecao(&corpo, L,
                               [this] {
                                   return (cabecalhosSecao ? w_Queixa : QString()) + QStringLiteral("   Inicio Atendimento: ") +
                                          m_cps.value(QStringLiteral("DATAHORAMED1")).toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
                               },
                               html("ATENDIMENTO"), [] { return true; });
    b = fichacpsmed::fichaCpsMedSecao(b, L, cab(&QRLabel42), html("ANTECEDENTE"), [this] { return !m_textos.value(QStringLiteral("ANTECEDENTE")).isEmpty(); });
    // This section stays in the chain in ophthalmology mode but gives up its text there, so the
    // heading QRLabel35 prints and the body comes from the next section, which holds w_ExOft.
    b = fichacpsmed::fichaCpsMedSecao(b, L, cab(&QRLabel35), [this] { return oftalmo ? QString() : m_textos.value(QStringLiteral("EXAME")); }, [] { return true; });
    // Escaping must come before the breaks are put in. The other way round, the break tags would
    // be escaped too and appear as text on the sheet.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QString(); }, [this] { return w_ExOft.toHtmlEscaped().replace(u'\r', QStringLiteral("<br>")); },
                         [this] { return oftalmo; });
    // In triage mode the stored RESULTADO text is withheld and QRLabel45 takes its place. In the
    // other modes QRLabel45 is empty, so the section appears just when RESULTADO has text.
    b = fichacpsmed::fichaCpsMedSecao(b, L, cab(&QRLabel41),
                         [this] {
                             QString t = m_triagem ? QString() : m_textos.value(QStringLiteral("RESULTADO"));
                             if (!QRLabel45.isEmpty()) t += QRLabel45.toHtmlEscaped().replace(u'\r', QStringLiteral("<br>"));
                             return t;
                         },
                         [this] { return !m_textos.value(QStringLiteral("RESULTADO")).isEmpty() || !QRLabel45.isEmpty(); });
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QString(); }, [this] { return examesInternos.join(QStringLiteral("<br>")); },
                         [this] { return !examesInternos.isEmpty() && !m_triagem; });
    // The CID follows the heading text and prints even if cabecalhosSecao is off, since it is part
    // of the expression and not of the switchable heading.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [this] { return (cabecalhosSecao ? QRLabel36 : QString()) + QStringLiteral("   CID-10: ") + fichacpsmed::fichaCpsMedTx(m_cps, "A_CID"); },
                         html("DIAGNOSTICO"), [] { return true; });
    // In triage mode the section keeps its heading over an empty body. The returned band is not
    // needed because the chain ends here.
    fichacpsmed::fichaCpsMedSecao(b, L, cab(&QRLabel38), [this] { return m_triagem ? QString() : QStringLiteral("<b>") + m_textos.value(QStringLiteral("TRATAMENTO")) + QStringLiteral("</b>"); },
                     [] { return true; });

    Band& resumo = r.addBand(BandType::Summary, 30);
    // The hook fills the name, the registration, the signature and the footer text while the
    // layout is running, ahead of the band's own output. These members therefore hold values of
    // the current print only after the summary has been reached.
    resumo.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    // A null image holds the place. The pointer is kept so that the hook can put in the signature
    // of the doctor found for the attendance; it points into m_relatorio and must not be used
    // beyond it.
    m_assinatura = &resumo.addImage(10, 0, 60, 16, QImage());
    resumo.addShape(0, 18, 80, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(0, 19, 80, 4, [this] { return w_Medico; }).setFont(normal).align = Align::Center;
    resumo.addExpression(0, 23, 80, 4, [this] { return w_Cremeb; }).setFont(normal).align = Align::Center;
    resumo.addExpression(L - 80, 18, 80, 0.3, [] { return QString(); });
    Item& linha2 = resumo.addShape(L - 75, 18, 75, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(L - 75, 19, 75, 4, [this] { return QRLabel33; }).setFont(normal).align = Align::Center;
    // Kept so that the hook can hide the right-hand line when there is no footer text to stand
    // under it.
    m_linha2 = &linha2;
    // The footer names the sheet by its mode.
    fichacpsmed::fichaCpsMedRodape(r, L, QStringLiteral("Ficha_CPSMed2"), [this] { return w_Atendente; }).expression = [this] {
        // The name passed to the call above is fixed at construction, but oftalmo is settled
        // later, so the expression is replaced by one that looks at the mode while printing.
        return oftalmo ? QStringLiteral("Ficha_CPSMedOftalmo") : QStringLiteral("Ficha_CPSMed2");
    };
}

TFicha_CPSMed2::~TFicha_CPSMed2() = default;

// Loads the attendance, positions the shared datasets, and then picks headings and mode. The steps
// build on one another, and an exception skips all that follow: members not yet reached keep what
// they held before, and Documento() still goes on to the layout.
void TFicha_CPSMed2::QuickRepBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    try {
        // A template for one answer of the patient's record: %1 is the expression, %2 the length
        // of the prefix and %3 the prefix itself. The length must equal that of the prefix, as in
        // 6 for QUEIXA and 2 for PA, or the comparison cannot match. The prefix must be in upper
        // case because the description is compared in upper case.
        const QString sub = QStringLiteral(
            "(SELECT FIRST 1 %1 FROM PRONTUARIO P1 INNER JOIN PRONTUARIO_PERGUNTA P2 ON (P2.ID_PRONT_PERG = P1.ID_PRONT_PERG) "
            "WHERE P1.PRONT_CPS = CPS1.CODIGOCPS AND UPPER(SUBSTRING(P2.PRONT_PERG_DESCRICAO FROM 1 FOR %2)) = '%3')");
        const QString resposta = QStringLiteral("CAST(P1.PRONT_RESPOSTA AS VARCHAR(%1))");
        // The six names in the list at the end are the long texts the sections read from m_textos;
        // the remaining fields are read from m_cps. A column used by a lambda or by
        // QRBand1BeforePrint() has to be in this select, otherwise its lookup comes back empty.
        // The subselects name CPS1, so they depend on that table name in the query.
        fichacpsmed::fichaCpsMedLeAtendimento(
            QStringLiteral("codigocps, convenio, atendimento, antecedente, exame, tolife, tratamento, profissionalficha, ") +
                sub.arg(resposta.arg(2000)).arg(6).arg(QStringLiteral("QUEIXA")) + QStringLiteral(" AS QUEIXA, ") +
                sub.arg(resposta.arg(100)).arg(2).arg(QStringLiteral("PA")) + QStringLiteral(" AS PA, diagnostico, resultado, medresp, a_cid, ") +
                QStringLiteral("gravidade, datahoramed1"),
            m_cps, m_textos, {QStringLiteral("ATENDIMENTO"), QStringLiteral("ANTECEDENTE"), QStringLiteral("EXAME"), QStringLiteral("RESULTADO"),
                              QStringLiteral("DIAGNOSTICO"), QStringLiteral("TRATAMENTO")});
        // Comes before the address, age and registration below are worked out, since these read
        // the shared patient dataset.
        Dados()->FixaPaciente(fichacpsmed::fichaCpsMedCampo(cps, "CODIGOPAC"));
        db::Query* conv = DadosConvenios()->Convenio;
        if (!conv->active()) conv->open();
        // Moves the shared insurer dataset to the insurer of this attendance, because the Convênio
        // lines read it directly during the layout. If that insurer names a company, the company
        // dataset moves as well; if not, it stays on its present row. Neither position is restored
        // afterwards.
        conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
        if (!fichacpsmed::fichaCpsMedCampo(conv, "EMPRESA").isEmpty())
            DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {conv->fieldByName(QStringLiteral("EMPRESA"))->value()});
        db::Query* pac = DadosPacientes()->Paciente;
        w_Endereco = fichacpsmed::fichaCpsMedEndereco(pac);
        w_Idade = fichacpsmed::fichaCpsMedIdade(pac, cps);
        w_Matricula = fichacpsmed::fichaCpsMedMatricula(cps, pac);
        examesInternos = fichacpsmed::fichaCpsMedExamesInternos();
        const QString ini = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("oftalmo"), QString()) : QString();
        // Either setting is enough to switch the ophthalmology mode on: the value 1 in the user's
        // INI file, or S in the user parameter. The pointer to the INI file is tested first, so a
        // missing file counts as an empty value.
        oftalmo = ini.trimmed().toUpper() == QLatin1String("1") ||
                  LeParametroUsuario(QStringLiteral("oftalmoUsuario"), QStringLiteral("S")).trimmed() == QLatin1String("S");
        // Both must be reset before the branches, as just the triage branch sets them. A QRLabel45
        // left over from an earlier print would make the results section appear and carry the old
        // text.
        QRLabel45.clear();
        m_triagem = false;
        if (!oftalmo) {
            QRLabel35 = QStringLiteral("Exame Físico");
            QRLabel36 = QStringLiteral("Conclusão Diagnóstica");
            QRLabel42 = QStringLiteral("Antecedentes Médicos/Anamnese");
            const bool queixa = ChaveInstalacao(QStringLiteral("FichaUPAQueixa"));
            const bool sintoma = ChaveInstalacao(QStringLiteral("FichaUPASintoma"));
            const bool sinais = ChaveInstalacao(QStringLiteral("FichaUPASinaisVitais"));
            // This switch is tested first and wins over the three triage switches: with all four
            // on, the sheet prints Conduta and Hipótese Diagnóstica and m_triagem stays false.
            if (ChaveInstalacao(QStringLiteral("FichaCondutaHipotese"))) {
                QRLabel38 = QStringLiteral("Conduta");
                QRLabel36 = QStringLiteral("Hipótese Diagnóstica");
                QRLabel41 = QStringLiteral("Exames Complementares/Prova Diagnostica");
            } else if (queixa || sintoma || sinais) {
                // Beyond the headings, this flag withholds the results, the internal exams and the
                // treatment text in the section lambdas.
                m_triagem = true;
                QRLabel41 = QStringLiteral("Classificação de Risco");
                QRLabel42 = QStringLiteral("        Observação");
                QRLabel38 = QStringLiteral("Evolução/Anotação de Enfermagem");
                db::Query* obs = DadosAtendimento()->CPSOBS;
                if (!obs->active()) obs->open();
                // One source is chosen in the order queixa, sintoma, sinais. The first takes the
                // answer from the patient's record selected above, the second the symptom from
                // CPSOBS, and the third the colour, the vital signs and the symptom together.
                if (queixa) {
                    QRLabel45 = QStringLiteral("Queixa.:") + fichacpsmed::fichaCpsMedTx(m_cps, "QUEIXA");
                } else if (sintoma) {
                    QRLabel45 = QStringLiteral("Queixa.:") + fichacpsmed::fichaCpsMedCampo(obs, "CG_SINTOMA");
                } else {
                    // Builds two lines divided by a carriage return, which the results section
                    // turns into a break. GRAVIDADE A begins the first as Classificação.:AMARELO.
                    // The weight is cut to six characters, so 72.5000 prints as 72.500.
                    QRLabel45 = QStringLiteral("Classificação.:") + FichaCPSMedCorClasse(fichacpsmed::fichaCpsMedTx(m_cps, "GRAVIDADE")) + QStringLiteral(" PA: ") +
                                fichacpsmed::fichaCpsMedCampo(cps, "PA") + QStringLiteral(" HGT: ") + fichacpsmed::fichaCpsMedCampo(cps, "HGT") + QStringLiteral(" PESO: ") +
                                fichacpsmed::fichaCpsMedCampo(cps, "PESO").left(6) + u'\r' + QStringLiteral("Queixa.:") + fichacpsmed::fichaCpsMedCampo(obs, "CG_SINTOMA");
                }
            } else {
                QRLabel41 = QStringLiteral("Exames Complementares/Prova Diagnostica");
                QRLabel38 = QStringLiteral("Tratamento");
            }
            w_ExOft.clear();
        } else {
            // This branch sets just the headings 35 and 41 and the examination text; headings 36,
            // 38 and 42 stay as they are.
            QRLabel35 = QStringLiteral("Atendimento");
            QRLabel41.clear();
            // Uses the attendance code in m_cps, so it depends on the read at the top. No row
            // gives an empty map, for which FichaCPSMedTextoOftalmo() returns a single blank, and
            // the section then prints without labels.
            const QList<QVariantMap> o = fichacpsmed::fichaCpsMedLinhas(SGBD()->Fatura, SGBD()->TransFatura,
                                                           QStringLiteral("SELECT * FROM CPSOFTALMO WHERE CODIGOCPS = :CODIGOCPS"),
                                                           {{QStringLiteral("CODIGOCPS"), m_cps.value(QStringLiteral("CODIGOCPS"))}});
            w_ExOft = FichaCPSMedTextoOftalmo(o.isEmpty() ? QVariantMap() : o.first());
        }
        w_Atendente = fichacpsmed::fichaCpsMedAtendente();
    } catch (const std::exception& e) {
        // The sheet still prints with what it could read.
        ui::error(QStringLiteral("Ocorreu um erro: ") + QString::fromUtf8(e.what()));
    }
}

// Runs from the summary band during the layout. It has its own error handling, so a failure here
// is shown as a message and the exception does not leave through the report.
void TFicha_CPSMed2::QRBand1BeforePrint()
{
    try {
        const QString rodape = LeParametro(QStringLiteral("TextoRodapeFCPSM2")).trimmed();
        QRLabel33 = rodape;
        // Without a footer text the line above it is hidden as well, so no empty signature line is
        // left on the right.
        m_linha2->visible = !rodape.isEmpty();
        const QString ficha = fichacpsmed::fichaCpsMedTx(m_cps, "PROFISSIONALFICHA");
        // The professional noted for the sheet has priority; an empty value or 0 means none was
        // noted, and MEDRESP is used. A text that is not a number becomes 0 through toInt(), for
        // which FichaCPSMedAssinatura() would return no image.
        const int medico = (ficha.isEmpty() || ficha == QLatin1String("0") ? fichacpsmed::fichaCpsMedTx(m_cps, "MEDRESP") : ficha).toInt();
        const QVariantMap m = fichacpsmed::fichaCpsMedLinha(
            QStringLiteral("SELECT A_MEDICOS, TIPOCONSELHO, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"),
            {{QStringLiteral("MEDICO"), medico}});
        // Cleared before the lookup, so that a doctor who is not found cannot leave the previous
        // doctor's signature on the sheet.
        Assinatura = QImage();
        if (!m.isEmpty()) {
            w_Medico = fichacpsmed::fichaCpsMedTx(m, "A_NOME");
            // Gives council, number and state in the form CRM: 1234 / BA.
            w_Cremeb = fichacpsmed::fichaCpsMedTx(m, "TIPOCONSELHO") + QStringLiteral(": ") + fichacpsmed::fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") +
                       fichacpsmed::fichaCpsMedTx(m, "UFCREMEB");
            // The electronic signature is used just when it was captured for this same doctor and
            // holds an image. In all other cases the stored one is fetched, with the RUBRICA
            // images admitted too.
            Assinatura = medico == assinaturaEletronicaMedico && !assinaturaEletronica.isNull() ? assinaturaEletronica
                                                                                                : FichaCPSMedAssinatura(medico, true);
        } else {
            // Without a doctor row these fixed words mark the place for name and registration, and
            // Assinatura is still null from the reset above.
            w_Medico = QStringLiteral("Nome do Medico");
            w_Cremeb = QStringLiteral("Cremeb/UF");
        }
        // Runs for both branches, so a null image also replaces the one the item may still hold
        // from an earlier print.
        fichacpsmed::fichaCpsMedPoeAssinatura(m_assinatura, Assinatura);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Ocorreu um erro: ") + QString::fromUtf8(e.what()));
    }
}

report::Document TFicha_CPSMed2::Documento()
{
    // The mode, the headings and the dataset positions must be settled before the layout evaluates
    // the lambdas. The doctor's data is not yet loaded at this point; it follows when the summary
    // band is reached.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}

// ---------------------------------------------------------------- TFicha_CPSMed_TUPAaQZ

TFicha_CPSMed_TUPAaQZ::TFicha_CPSMed_TUPAaQZ(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // Places the landscape sheet. In contrast to the portrait one, the age, address and
    // registration are worked out inside the lambdas from the live datasets, so there are no
    // members to refill for them.
    Report& r = *m_relatorio;
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Landscape);
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;

    // The heading sits in a page header band and so repeats when the sheet runs over several
    // pages, while the patient block below is a title band and prints once.
    Band& cabecalho = r.addBand(BandType::PageHeader, 28);
    fichacpsmed::fichaCpsMedCabecalho(cabecalho, L, [] { return QStringLiteral("Ficha de Atendimento"); });
    Band& corpo = r.addBand(BandType::Title, 22);
    const auto rot = [&corpo, negrito](double x, double y, double w, const QString& t) { corpo.addLabel(x, y, w, 4, t, negrito); };
    const auto val = [&corpo, normal](double x, double y, double w, std::function<QString()> f) {
        corpo.addExpression(x, y, w, 4, std::move(f)).font = normal;
    };
    corpo.addLabel(0, 0, 30, 5, QStringLiteral(" Paciente "), Font(QStringLiteral("Arial"), 9, true));
    val(0, 5, 130, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "CODIGOPAC") + QStringLiteral(" - ") + fichacpsmed::fichaCpsMedCampo(cps, "A_NOME"); });
    rot(135, 5, 25, QStringLiteral("Especialidade:"));
    val(160, 5, 60, [this] { return fichacpsmed::fichaCpsMedTx(m_cps, "NOMEESPECIALIDADE"); });
    rot(222, 5, 8, QStringLiteral("CID:"));
    val(230, 5, 20, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "A_CID"); });
    rot(0, 9, 22, QStringLiteral("Responsável:"));
    val(22, 9, 70, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "SEGURADO"); });
    rot(95, 9, 10, QStringLiteral("Nasc:"));
    val(105, 9, 22, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    rot(130, 9, 12, QStringLiteral("Idade:"));
    val(142, 9, 15, [pac, cps] { return fichacpsmed::fichaCpsMedIdade(pac, cps); });
    rot(160, 9, 10, QStringLiteral("Guia:"));
    val(170, 9, 30, [cps] { return fichacpsmed::fichaCpsMedCampo(cps, "A_GUIA"); });
    rot(0, 13, 10, QStringLiteral("Mãe:"));
    val(10, 13, 80, [pac] { return fichacpsmed::fichaCpsMedCampo(pac, "MAE"); });
    rot(92, 13, 16, QStringLiteral("Endereço:"));
    val(108, 13, 120, [pac] { return fichacpsmed::fichaCpsMedEndereco(pac); });
    rot(0, 17, 16, QStringLiteral("Mat/CNS:"));
    val(16, 17, 40, [cps, pac] { return fichacpsmed::fichaCpsMedMatricula(cps, pac); });

    Band& classe = r.addBand(BandType::Detail, 14);
    classe.addLabel(0, 0, 60, 5, QStringLiteral("CLASSIFICAÇÃO DE RISCO"), Font(QStringLiteral("Arial"), 9, true));
    // The risk colour takes this place when there is one; otherwise the word Data: is printed
    // there.
    classe.addExpression(62, 0, 40, 5, [this] { return w_Classe.isEmpty() ? QStringLiteral("Data:") : w_Classe; }).font = negrito;
    classe.addExpression(0, 5, L, 4, [this] { return fichacpsmed::fichaCpsMedSinaisVitais(m_cps); }).font = normal;
    classe.addExpression(0, 9, L, 4, [this] { return fichacpsmed::fichaCpsMedTextoPlano(fichacpsmed::fichaCpsMedTx(m_cps, "TOLIFE")); }).font = normal;
    const auto html = [this](const char* coluna) { return [this, coluna] { return m_textos.value(QLatin1String(coluna)); }; };
    // temTexto builds the condition that drops a section without text. Sections given a constant
    // true instead keep their heading over an empty body.
    const auto temTexto = [this](const char* coluna) { return [this, coluna] { return !m_textos.value(QLatin1String(coluna)).isEmpty(); }; };
    Band* b = fichacpsmed::fichaCpsMedSecao(&classe, L, [] { return QStringLiteral("QUEIXAS DO PACIENTE"); }, html("ATENDIMENTO"), [] { return true; });
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("EXAME FÍSICO/EXAME COMPLEMENTAR"); }, html("EXAME"), [] { return true; });
    // In this layout the band headed "TRATAMENTO / OBSERVAÇÃO" prints the exams text, and the other way round.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("TRATAMENTO / OBSERVAÇÃO"); }, html("RESULTADO"), temTexto("RESULTADO"));
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("CONCLUSÃO DIAGNOSTICA"); }, html("DIAGNOSTICO"), [] { return true; });
    fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("EXAMES SOLICITADOS"); }, html("TRATAMENTO"), [] { return true; });

    Band& resumo = r.addBand(BandType::Summary, 30);
    resumo.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    resumo.addLabel(0, 0, 20, 4, QStringLiteral("Conclusão:"), negrito);
    const char* const caixas[] = {"Transferência", "Alta", "Óbito"};
    // The three boxes start at 22, 57 and 92 with their labels 5 further right. They are drawn
    // empty and take no value from the record.
    for (int i = 0; i < 3; ++i) {
        resumo.addShape(22 + i * 35, 0, 4, 4, ShapeType::Rectangle);
        resumo.addLabel(27 + i * 35, 0, 30, 4, QString::fromUtf8(caixas[i]), normal);
    }
    resumo.addLabel(130, 0, 60, 4, QStringLiteral("Data:____/____/________   Hora:"), normal);
    resumo.addShape(0, 18, 90, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(0, 19, 90, 4, [this] { return w_Medico; }).setFont(normal).align = Align::Center;
    resumo.addExpression(0, 23, 90, 4, [this] { return w_Cremeb; }).setFont(normal).align = Align::Center;
    resumo.addShape(L - 90, 18, 90, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(L - 90, 19, 90, 4, [this] { return QRLabel33; }).setFont(normal).align = Align::Center;
    fichacpsmed::fichaCpsMedRodape(r, L, QStringLiteral("Ficha_CPSMed_TUPAQZ"), [] { return fichacpsmed::fichaCpsMedAtendente(); });
}

TFicha_CPSMed_TUPAaQZ::~TFicha_CPSMed_TUPAaQZ() = default;

// There is no error handling here, so a failed read passes through Documento() to its caller and
// no sheet is laid out.
void TFicha_CPSMed_TUPAaQZ::QuickRepBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    // The vital signs and TOLIFE are selected because the classification band reads them from
    // m_cps. The subselect brings the name of the specialty under the alias that the patient block
    // asks for.
    fichacpsmed::fichaCpsMedLeAtendimento(QStringLiteral("codigocps, atendimento, ESPECIALIDADE, TOLIFE, antecedente, exame, tratamento, diagnostico, "
                                            "resultado, medresp, TA2, PA, FC, SPO2, PESO, HGT, FR, "
                                            "(SELECT FIRST 1 E.NOME FROM ESPECIALIDADE E WHERE E.CODESP = CPS1.ESPECIALIDADE) AS NOMEESPECIALIDADE"),
                             m_cps, m_textos,
                             {QStringLiteral("ATENDIMENTO"), QStringLiteral("EXAME"), QStringLiteral("RESULTADO"), QStringLiteral("DIAGNOSTICO"),
                              QStringLiteral("TRATAMENTO")});
    // The patient lambdas of the constructor read the shared dataset during the layout, so the
    // patient must be fixed before it starts.
    Dados()->FixaPaciente(fichacpsmed::fichaCpsMedCampo(cps, "CODIGOPAC"));
    w_Classe = FichaCPSMedCorClasse(fichacpsmed::fichaCpsMedCampo(cps, "GRAVIDADE"));
}

// Called by the summary band in the middle of the layout, which gives the layout a side effect:
// with ProntuarioDigitalQZ on, it calls AssinaProntuario(), and laying the sheet out a second time
// calls it again.
void TFicha_CPSMed_TUPAaQZ::QRBand1BeforePrint()
{
    TDados& d = *Dados();
    const QString rodape = LeParametro(QStringLiteral("TextoRodapeFCPSM2")).trimmed();
    // Overwritten just when the parameter has text; otherwise QRLabel33 keeps its present content.
    if (!rodape.isEmpty()) QRLabel33 = rodape;
    const QVariantMap m = fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO, A_CPF FROM MEDICOS WHERE A_MEDICOS = :MEDICO"),
                                           {{QStringLiteral("MEDICO"), DadosAtendimento()->CPS1->fieldByName(QStringLiteral("MEDRESP"))->value()}});
    // If no doctor row is found the map is empty: name, registration and CPF all become empty
    // strings, and the empty CPF then also keeps the signing block from running.
    w_Medico = fichacpsmed::fichaCpsMedTx(m, "A_NOME");
    w_Cremeb = m.isEmpty() ? QString()
                           : fichacpsmed::fichaCpsMedTx(m, "TIPOCONSELHO") + QStringLiteral(":") + fichacpsmed::fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") +
                                 fichacpsmed::fichaCpsMedTx(m, "UFCREMEB");
    medicoCpf = fichacpsmed::fichaCpsMedTx(m, "A_CPF");
    // The professional signs the first page and the page of the signature block.
    if (d.ProntuarioDigitalQZ && !medicoCpf.isEmpty()) {
        const QString chave = fichacpsmed::fichaCpsMedTx(m_cps, "CODIGOCPS");
        // PaginaInicial shifts the numbers for a sheet that follows other pages. With 4 as the
        // offset and the block on the second page of this sheet, pages 5 and 6 are signed.
        const int pagina = PaginaInicial + m_relatorio->pageNumber();
        // When the signature block is already on the first page, this test keeps that page from
        // being signed twice.
        if (pagina != PaginaInicial + 1)
            d.AssinaProntuario(chave, medicoCpf, QString::number(PaginaInicial + 1), QStringLiteral("Ficha_CPSMed_TUPAaQZ"));
        d.AssinaProntuario(chave, medicoCpf, QString::number(pagina), QStringLiteral("Ficha_CPSMed_TUPAaQZ"));
    }
}

report::Document TFicha_CPSMed_TUPAaQZ::Documento()
{
    // PaginaInicial must have its value before this call, since the page numbers to sign are
    // computed during the layout that follows.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
