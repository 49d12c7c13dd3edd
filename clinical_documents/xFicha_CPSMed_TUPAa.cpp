/*
 * Builds a one-attendance sheet in A4 portrait and fills it from the attendance and patient
 * datasets. The constructor only fixes the layout: most items hold lambdas that read a dataset or
 * a member of the object when the sheet is laid out. Documento() therefore loads the members
 * first, through QuickRepBeforePrint(), and then asks the report for its layout. The signature
 * block is filled later, when the summary band's hook calls QRBand1BeforePrint(), which relies on
 * the attendance row loaded in the first step.
 */
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <exception>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

using fichacpsmed::fichaCpsMedCampo;
using fichacpsmed::fichaCpsMedTx;

namespace {

// The address of the emergency sheets: the house number only when there is one.
QString fichaTupaaEndereco(db::Query* pac)
{
    // With "Rua A", "10", "Centro", "Salvador" and "BA" the result is "Rua A, 10, Centro -
    // Salvador/BA"; without the number it is "Rua A, Centro - Salvador/BA". The other separators
    // are fixed, so they appear even when the part next to them is blank.
    QString e = fichaCpsMedCampo(pac, "ENDERECO");
    const QString numero = fichaCpsMedCampo(pac, "NUMERO");
    if (!numero.isEmpty()) e += QStringLiteral(", ") + numero;
    return e + QStringLiteral(", ") + fichaCpsMedCampo(pac, "BAIRRO") + QStringLiteral(" - ") + fichaCpsMedCampo(pac, "CIDADE") +
           QStringLiteral("/") + fichaCpsMedCampo(pac, "UF");
}

// The council line: its own type, else "CRM".
QString fichaTupaaConselho(const QVariantMap& m)
{
    // An empty type with number "1234" and state "BA" gives "CRM: 1234 / BA".
    const QString tipo = fichaCpsMedTx(m, "TIPOCONSELHO");
    return (tipo.isEmpty() ? QStringLiteral("CRM") : tipo) + QStringLiteral(": ") + fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") +
           fichaCpsMedTx(m, "UFCREMEB");
}

}  // namespace

TFicha_CPSMed_TUPAa::TFicha_CPSMed_TUPAa(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Report& r = *m_relatorio;
    // Serves as the right edge of the layout: items in the last column take their width as L minus
    // their x, so they follow the page width.
    const double L = fichacpsmed::fichaCpsMedPagina(r, Orientation::Portrait);
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    // The lambdas below copy these pointers, not field values. Each print thus reads whatever row
    // is current at that moment, and the two query objects must live as long as the report.
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;

    Band& cabecalho = r.addBand(BandType::PageHeader, 28);
    fichacpsmed::fichaCpsMedCabecalho(cabecalho, L, [this] { return w_Titulo; }, 16);

    Band& corpo = r.addBand(BandType::Title, 36);
    // Both helpers hold the band by reference and are used only inside this constructor. The fonts
    // are captured by copy.
    const auto rot = [&corpo, negrito](double x, double y, double w, const QString& t) { corpo.addLabel(x, y, w, 4, t, negrito); };
    const auto val = [&corpo, normal](double x, double y, double w, std::function<QString()> f) {
        corpo.addExpression(x, y, w, 4, std::move(f)).font = normal;
    };
    corpo.addLabel(0, 0, 30, 5, QStringLiteral(" Paciente "), Font(QStringLiteral("Arial"), 9, true));
    val(0, 5, 110, [cps] { return fichaCpsMedCampo(cps, "CODIGOPAC") + QStringLiteral(" - ") + fichaCpsMedCampo(cps, "NOMEREAL"); });
    rot(112, 5, 25, QStringLiteral("Especialidade:"));
    val(137, 5, L - 137, [this] { return w_Especialidade; });
    rot(0, 9, 22, QStringLiteral("Nome Social:"));
    val(22, 9, 60, [pac] { return fichaCpsMedCampo(pac, "APELIDO"); });
    rot(84, 9, 22, QStringLiteral("Responsável:"));
    val(106, 9, L - 106, [pac] { return fichaCpsMedCampo(pac, "SEGURADO"); });
    rot(0, 13, 10, QStringLiteral("Sexo:"));
    val(10, 13, 10, [pac] { return fichaCpsMedCampo(pac, "SEXO"); });
    rot(22, 13, 10, QStringLiteral("Nasc:"));
    val(32, 13, 22, [pac] { return fichaCpsMedCampo(pac, "NASC", "dd/MM/yyyy"); });
    rot(56, 13, 12, QStringLiteral("Idade:"));
    val(68, 13, 15, [this] { return w_Idade; });
    rot(85, 13, 10, QStringLiteral("Mãe:"));
    val(95, 13, L - 95, [pac] { return fichaCpsMedCampo(pac, "MAE"); });
    rot(0, 17, 16, QStringLiteral("Telefone:"));
    val(16, 17, 30, [pac] { return fichaCpsMedCampo(pac, "TELEFONE"); });
    rot(48, 17, 14, QStringLiteral("Celular:"));
    val(62, 17, 30, [pac] { return fichaCpsMedCampo(pac, "CELULAR"); });
    rot(94, 17, 14, QStringLiteral("Natural:"));
    val(108, 17, L - 108, [pac] { return fichaCpsMedCampo(pac, "NATURALIDADE"); });
    rot(0, 21, 16, QStringLiteral("Endereço:"));
    val(16, 21, 130, [this] { return w_Endereco; });
    rot(148, 21, 9, QStringLiteral("CEP:"));
    val(157, 21, L - 157, [pac] { return fichaCpsMedCampo(pac, "CEP"); });
    rot(0, 25, 16, QStringLiteral("Mat/CNS:"));
    val(16, 25, 40, [this] { return w_Matricula; });
    rot(58, 25, 28, QStringLiteral("Doc. Identidade:"));
    val(86, 25, 30, [pac] { return fichaCpsMedCampo(pac, "IDENTIDADE"); });
    rot(118, 25, 10, QStringLiteral("Guia:"));
    val(128, 25, 30, [cps] { return fichaCpsMedCampo(cps, "A_GUIA"); });
    rot(160, 25, 8, QStringLiteral("CID:"));
    val(168, 25, L - 168, [cps] { return fichaCpsMedCampo(cps, "A_CID"); });
    rot(0, 29, 22, QStringLiteral("Etnia e Cor:"));
    val(22, 29, 40, [pac] { return fichaCpsMedCampo(pac, "RacaCorDescric"); });
    rot(64, 29, 16, QStringLiteral("Recepção:"));
    val(80, 29, L - 80, [this] { return w_Recepcao; });

    // The four rows end at 17 of the band's 18 units. The first text section is attached to this
    // band, and each later section to the band returned by the call before it, so inserting one
    // means relinking the chain.
    Band& classe = r.addBand(BandType::Detail, 18);
    classe.addExpression(0, 0, 70, 4, [this] { return QStringLiteral("Inicio Classificação: ") + m_inicioClassificacao; }).font = normal;
    classe.addLabel(0, 4, 60, 5, QStringLiteral("CLASSIFICAÇÃO DE RISCO"), Font(QStringLiteral("Arial"), 9, true));
    classe.addExpression(62, 4, 40, 5, [this] { return w_Classe; }).font = negrito;
    classe.addExpression(0, 9, L, 4, [this] { return fichacpsmed::fichaCpsMedSinaisVitais(m_cps); }).font = normal;
    classe.addExpression(0, 13, L, 4, [this] { return fichacpsmed::fichaCpsMedTextoPlano(fichaCpsMedTx(m_cps, "TOLIFE")); }).font = normal;

    // These two build the content and visibility callbacks of a section. They keep the character
    // pointer itself, not a copy of the text, so pass string literals only.
    const auto html = [this](const char* coluna) { return [this, coluna] { return m_textos.value(QLatin1String(coluna)); }; };
    const auto mostra = [this](const char* coluna) { return [this, coluna] { return mostraSecao(coluna); }; };
    report::Band* b = fichacpsmed::fichaCpsMedSecao(
        &classe, L,
        [this] {
            // The start time is formatted at print time. A null date converts to an invalid
            // QDateTime, whose text is empty, so the title then ends after its label.
            return w_Queixa + QStringLiteral("   Inicio Atendimento: ") +
                   m_cps.value(QStringLiteral("DATAHORAMED1")).toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
        },
        html("ATENDIMENTO"), [] { return true; });
    // From here the sections keyed by a text column can be hidden through mostraSecao(), while the
    // complaint section above passes a constant true.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("EXAME FÍSICO/EXAME COMPLEMENTAR"); }, html("EXAME"), mostra("EXAME"));
    // The treatment prints by its own text: an empty exams text does not hide it.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("TRATAMENTO / OBSERVAÇÃO"); }, html("TRATAMENTO"), mostra("TRATAMENTO"));
    // The exams are joined with an HTML line break because they take the place of the HTML texts
    // used by the other sections. The title is empty and the section does not depend on the hiding
    // option.
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QString(); }, [this] { return examesInternos.join(QStringLiteral("<br>")); },
                                      [] { return true; });
    b = fichacpsmed::fichaCpsMedSecao(b, L, [] { return QStringLiteral("CONCLUSÃO DIAGNOSTICA"); }, html("DIAGNOSTICO"), mostra("DIAGNOSTICO"));
    fichacpsmed::fichaCpsMedSecao(b, L, [this] { return QRLabel41; }, html("RESULTADO"), mostra("RESULTADO"));

    Band& resumo = r.addBand(BandType::Summary, 44);
    // The signature data is settled here, just before its band prints. The hook returns true even
    // after a database error, since QRBand1BeforePrint() handles standard exceptions itself.
    resumo.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    resumo.addLabel(0, 0, 20, 4, QStringLiteral("Conclusão:"), negrito);
    const char* const caixas[] = {"Transferência", "Alta", "Óbito", "Evasão"};
    // Boxes fall at x = 22, 54, 86 and 118, each with its caption 5 units to the right. Nothing
    // ticks them from data; they are left blank on the sheet.
    for (int i = 0; i < 4; ++i) {
        resumo.addShape(22 + i * 32, 0, 4, 4, ShapeType::Rectangle);
        resumo.addLabel(27 + i * 32, 0, 26, 4, QString::fromUtf8(caixas[i]), normal);
    }
    resumo.addLabel(0, 6, 60, 4, QStringLiteral("Data:____/____/________"), normal);
    resumo.addLabel(62, 6, 30, 4, QStringLiteral("Hora:"), normal);
    // Starts with a null picture. The address is kept so that QRBand1BeforePrint() can put in the
    // signature of the current print without rebuilding the layout.
    m_assinatura = &resumo.addImage(10, 14, 60, 16, QImage());
    resumo.addShape(0, 32, 80, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(0, 33, 80, 4, [this] { return w_Medico; }).setFont(normal).align = Align::Center;
    // The council line appears only when a professional's row was found; m_cremeb carries that
    // result from QRBand1BeforePrint().
    resumo.addExpression(0, 37, 80, 4, [this] { return m_cremeb ? w_Cremeb : QString(); }).setFont(normal).align = Align::Center;
    resumo.addShape(L - 75, 32, 75, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(L - 75, 33, 75, 4, [this] { return QRLabel33; }).setFont(normal).align = Align::Center;
    fichacpsmed::fichaCpsMedRodape(r, L, QStringLiteral("Ficha_CPSMed_TUPAa"), [this] { return w_Atendente; });
}

// Defined here, where Report.h is included, because destroying the owned report needs its complete
// type.
TFicha_CPSMed_TUPAa::~TFicha_CPSMed_TUPAa() = default;

// With the option off, every section that asks is shown. With it on, a section needs stored text;
// a column absent from m_textos counts as empty, but text made only of spaces or markup does not.
bool TFicha_CPSMed_TUPAa::mostraSecao(const char* coluna) const
{
    return !m_ocultaVazios || !m_textos.value(QLatin1String(coluna)).isEmpty();
}

// Loads everything the header, classification and section lambdas read. The steps share one try
// block, so the first exception ends the loading and control goes on to the layout.
void TFicha_CPSMed_TUPAa::QuickRepBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    try {
        // Must come first: the specialty lookup below, the vital signs line and the signature step
        // all read m_cps. A column needed from that row has to be added to this list, and the
        // names in braces must match the keys passed to html() and mostra(), or the section finds
        // no text.
        fichacpsmed::fichaCpsMedLeAtendimento(
            QStringLiteral("codigocps, atendimento, ESPECIALIDADE, TOLIFE, antecedente, exame, tratamento, diagnostico, resultado, medresp, "
                           "TA2, PA, FC, SPO2, PESO, HGT, FR, DATAHORAMED1, CONVENIO"),
            m_cps, m_textos,
            {QStringLiteral("ATENDIMENTO"), QStringLiteral("EXAME"), QStringLiteral("RESULTADO"), QStringLiteral("DIAGNOSTICO"),
             QStringLiteral("TRATAMENTO")});
        db::Query* obs = DadosAtendimento()->CPSOBS;
        if (!obs->active()) obs->open();
        m_inicioClassificacao = fichaCpsMedCampo(obs, "DATAUSER1", "dd/MM/yyyy hh:mm");
        // Keep this ahead of the address, age and registration below, which are read from the
        // patient dataset.
        Dados()->FixaPaciente(fichaCpsMedCampo(cps, "CODIGOPAC"));
        w_Recepcao = fichaCpsMedTx(fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"),
                                                                {{QStringLiteral("CODIGO"), cps->fieldByName(QStringLiteral("CODIGO"))->value()}}),
                                   "A_NOME");
        w_Classe = FichaCPSMedCorClasse(fichaCpsMedCampo(cps, "GRAVIDADE"));
        w_Especialidade = fichaCpsMedTx(fichacpsmed::fichaCpsMedLinha(QStringLiteral("SELECT NOME FROM ESPECIALIDADE WHERE CODESP = :CODESP"),
                                                                     {{QStringLiteral("CODESP"), fichaCpsMedTx(m_cps, "ESPECIALIDADE")}}),
                                        "NOME");
        db::Query* conv = DadosConvenios()->Convenio;
        if (!conv->active()) conv->open();
        // Locating moves the cursor of a dataset that other code shares, so the current row here
        // should not be assumed to last; QRBand1BeforePrint() locates again for itself.
        conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
        db::Query* pac = DadosPacientes()->Paciente;
        w_Endereco = fichaTupaaEndereco(pac);
        w_Idade = fichacpsmed::fichaCpsMedIdade(pac, cps);
        w_Matricula = fichacpsmed::fichaCpsMedMatricula(cps, pac);
        examesInternos = fichacpsmed::fichaCpsMedExamesInternos();
        // Only a capital "S", with or without surrounding spaces, turns hiding on. Any other
        // value, including a blank one, shows the sections.
        m_ocultaVazios = LeParametro(QStringLiteral("Ocultarnaodigitados")).trimmed() == QLatin1String("S");
        w_Atendente = fichacpsmed::fichaCpsMedAtendente();
    } catch (const std::exception& e) {
        // The sheet still prints with what it could read.
        ui::error(QStringLiteral("Ocorreu um erro: ") + QString::fromUtf8(e.what()));
    }
}

// Decides who is named under the signature line. It resets the signature state on each run because
// the same object can be printed more than once.
void TFicha_CPSMed_TUPAa::QRBand1BeforePrint()
{
    try {
        // A blank parameter leaves the caption as it stands. A filled one replaces it in the
        // member, so it also stays for later prints.
        const QString rodape = LeParametro(QStringLiteral("TextoRodapeFCPSM2")).trimmed();
        if (!rodape.isEmpty()) QRLabel33 = rodape;
        db::Query* conv = DadosConvenios()->Convenio;
        if (!conv->active()) conv->open();
        conv->locate(QStringLiteral("CONVENIO"), {m_cps.value(QStringLiteral("CONVENIO"))});
        // The company row is moved only when the agreement names a company; otherwise the current
        // one is kept.
        if (!fichaCpsMedCampo(conv, "EMPRESA").isEmpty())
            DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {conv->fieldByName(QStringLiteral("EMPRESA"))->value()});
        // Cleared before the choice below, so a sheet with no professional found cannot carry over
        // the picture or council line of an earlier print.
        Assinatura = QImage();
        m_cremeb = false;
        if (!ChaveInstalacao(QStringLiteral("FichaUPAMedico"))) {
            // No professional named: the physician signs by hand.
            w_Medico = QStringLiteral("Assinatura Médica");
            w_Cremeb.clear();
        } else {
            // A blank or non-numeric value converts to 0. If the lookup then returns no row, the
            // generic caption set below stands and no picture is loaded.
            const int medico = fichaCpsMedTx(m_cps, "MEDRESP").toInt();
            const QVariantMap m = fichacpsmed::fichaCpsMedLinha(
                QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO FROM MEDICOS WHERE A_MEDICOS = :MEDICO"),
                {{QStringLiteral("MEDICO"), medico}});
            w_Medico = QStringLiteral("Assinatura Médica");
            w_Cremeb.clear();
            if (!m.isEmpty()) {
                w_Medico = fichaCpsMedTx(m, "A_NOME");
                w_Cremeb = fichaTupaaConselho(m);
                m_cremeb = true;
                // Passing false asks for the full signature only, without accepting the initials
                // in its place.
                Assinatura = FichaCPSMedAssinatura(medico, false);
            }
        }
        // Runs for both settings of the switch, with a null image too, so that the item reflects
        // this print and not the previous one.
        fichacpsmed::fichaCpsMedPoeAssinatura(m_assinatura, Assinatura);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Ocorreu um erro: ") + QString::fromUtf8(e.what()));
    }
}

// The order matters: the lambdas read members that the first call fills. QRBand1BeforePrint() is
// not called here because the summary band's hook runs it. Each call loads the data again, so the
// document follows the attendance current at that time.
report::Document TFicha_CPSMed_TUPAa::Documento()
{
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
