/*
 * Chooses which layout an attendance sheet prints in, and lays out the plain sheet together with
 * its bulletin variant. LeParametros gathers the switches that Escolhe turns into one layout,
 * while the other free functions work out single values for the sheet. TFicha_CPS::Documento first
 * stands the shared patient and insurer on the current attendance, then fills its public fields,
 * and only then builds the bands from them. The shared datasets hold one current row, so nothing
 * may move them while a sheet is being built. The flag m_boletim, set by the protected
 * constructor, switches between the two variants throughout.
 */
#include "prints/FichaAtendimento.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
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
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

namespace fichaatend {

// A switch is on only when its trimmed text is exactly a capital "S"; a lower-case "s", a "1" or
// an empty value leaves it off.
Parametros LeParametros()
{
    const auto ligado = [](const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); };
    Parametros p;
    p.fichaKVTR = ligado("FICHAKVTR");
    p.postoSaude2 = ligado("FichaPostoSaude2");
    p.postoSaude2FV = ligado("FichaPostoSaude2FV");
    p.postoSaude = ligado("FichaPostoSaude");
    p.postoSaude3 = ligado("FichaPostoSaude3");
    p.zjt = ligado("FichaZJT");
    p.medII = ligado("FichaMedII");
    return p;
}

// The order of the tests is the rule, since several switches may be on together. With postoSaude2,
// postoSaude and postoSaude2FV all on, the result is DervickFrenteVerso, because postoSaude2 is
// tested first. postoSaude2FV on its own selects nothing and falls through to the later tests.
// medII counts only for type 2, so a type 1 attendance with medII alone gets Simples.
Ficha Escolhe(const Parametros& p, int tipo)
{
    if (p.fichaKVTR) return Ficha::Composta;
    if (p.postoSaude2 && p.postoSaude2FV) return Ficha::DervickFrenteVerso;
    if (p.postoSaude2) return Ficha::Dervick;
    // Must stand before the test of postoSaude alone, which would otherwise catch this case too.
    // Here type 1 gives Tolv1Tipo1 and every other type gives EmergenciaRisco.
    if (p.postoSaude && p.postoSaude2FV) return tipo == 1 ? Ficha::Tolv1Tipo1 : Ficha::EmergenciaRisco;
    if (p.postoSaude) return Ficha::Tolv1FrenteVerso;
    if (p.postoSaude3) return Ficha::XVD;
    if (p.zjt) return Ficha::ZJT;
    if (p.medII && tipo == 2) return Ficha::ZARNEL;
    return Ficha::Simples;
}

// A visit with a zero count adds no line, but the heading stays as soon as the list has an entry.
// A specialty "CARDIOLOGIA" prints as "CAR-" and the date; a name shorter than three letters
// prints whole.
QStringList AvisoEmergencias(const QList<Visita>& visitas)
{
    if (visitas.isEmpty()) return {};
    QStringList out{QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias")};
    for (const Visita& v : visitas)
        if (v.quantidade > 0) out << v.especialidade.left(3) + QStringLiteral("-") + v.data.toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

// Visits of the same specialty on the same day come back as one row with their count, so the limit
// of three applies to these groups and not to single attendances. The current attendance is left
// out by its code, or the sheet would warn about itself. The inner join drops attendances whose
// specialty has no row in ESPECIALIDADE.
QList<Visita> EmergenciasRecentes(qint64 paciente, qint64 atendimento)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("select FIRST 3 especialidade.NOME, CPS1.a_datafat, count(CPS1.codigocps) from cps1"),
                         QStringLiteral("INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP=CPS1.ESPECIALIDADE)"),
                         QStringLiteral("where CPS1.codigopac = :PACIENTE"), QStringLiteral("and CPS1.codigocps <> :ATENDIMENTO"),
                         QStringLiteral("and (CPS1.codigopla=2) and (CPS1.a_datafat>=(current_date-30))"),
                         QStringLiteral("group by especialidade.NOME, CPS1.a_datafat"), QStringLiteral("order by 2 desc, 1")});
    q.setParam(QStringLiteral("PACIENTE"), paciente);
    q.setParam(QStringLiteral("ATENDIMENTO"), atendimento);
    q.open();
    QList<Visita> out;
    // The fields are read by position, so their order must follow the select list: specialty,
    // date, count.
    for (; !q.eof(); q.next()) out.append({q.field(0)->asString().trimmed(), q.field(1)->asDateTime().date(), q.field(2)->asInteger()});
    return out;
}

// Each candidate is trimmed before it is tested, so one holding only spaces counts as missing and
// the next is tried. With "  ", "123 " and "789" the result is "123". When all three are blank the
// result is empty.
QString Matricula(const QString& doAtendimento, const QString& doPaciente, const QString& cartao)
{
    if (!doAtendimento.trimmed().isEmpty()) return doAtendimento.trimmed();
    if (!doPaciente.trimmed().isEmpty()) return doPaciente.trimmed();
    return cartao.trimmed();
}

// The age is counted up to the attendance date and not up to today, so reprinting an old sheet
// gives the same age. The caller must pass a valid birth date; Documento checks this first.
QString Idade(const QDate& nascimento, const QDate& atendimento, bool completa)
{
    if (completa) return core::IdadeExtenso(nascimento, atendimento).trimmed();
    return QString::number(core::CalculaIdade(nascimento, atendimento));
}

// The title is compared whole, so an opener that changes w_Titulo also turns the box off. Guide
// "1004567" hides the box and "3004567" shows it. An empty guide shows it too, since its first
// three characters match neither prefix.
bool MostraBiometria(bool convenioExibe, const QString& titulo, const QString& guia)
{
    if (!convenioExibe || titulo != QLatin1String("Ficha de Atendimento")) return false;
    const QString inicio = guia.trimmed().left(3);
    return inicio != QLatin1String("100") && inicio != QLatin1String("200");
}

}  // namespace fichaatend

namespace {

using namespace report;

// These three readers take a field from the current row of the attendance, the patient and the
// insurer, in that order. The last two give the right person and insurer only after
// fichasatend::posiciona has run.
QString fichaCpsC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString fichaCpsP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString fichaCpsV(const char* nome) { return impressao::texto(DadosConvenios()->Convenio, nome); }

// The default is returned when there is no configuration file, when the key is absent and when its
// text is not a whole number. A stored "0" is a real value and is returned as 0, while "abc" gives
// the default.
int fichaCpsConfigInt(const char* chave, int padrao)
{
    if (!Arquivos::IniConfig) return padrao;
    bool ok = false;
    const int v = Arquivos::IniConfig->readString(QStringLiteral("atendimento"), QLatin1String(chave), QString::number(padrao)).trimmed().toInt(&ok);
    return ok ? v : padrao;
}

}  // namespace

TFicha_CPS::TFicha_CPS(QObject* parent) : QObject(parent) {}
// The title is left at its default here, so the bulletin passes the title test of the biometrics
// box like the plain sheet.
TFicha_CPS::TFicha_CPS(bool boletim, QObject* parent) : QObject(parent), m_boletim(boletim) { setObjectName(QStringLiteral("Ficha_BoletimAIH")); }
TFicha_CPS::~TFicha_CPS() = default;

// Works in two stages: every public result field is computed first, then the bands are built from
// those fields and from the shared rows. Since the object may print more than once, a field filled
// only under a condition has to be reset beforehand. The opener's settings, the title and the qr
// flags, are read but never changed.
report::Document TFicha_CPS::Documento()
{
    using namespace fichaatend;
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    // Report start: the attendance's patient and insurer.
    fichasatend::posiciona();
    // Kept as a number because it serves as a query parameter as well as the printed code and the
    // bar code.
    const qint64 codigo = fichaCpsC("CODIGOCPS").toLongLong();
    const int tipo = fichaCpsC("CODIGOPLA").toInt();
    const QDate dataAtend = db::columnDateTime(cps, "A_DATAFAT").date();
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    const auto par = [](const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); };

    // The separators are fixed text around the fields. Street "Rua A", number "10", district
    // "Centro", complement "Casa 2", city "Salvador" and state "BA" give "Rua A, 10, Centro Casa 2
    // - Salvador/BA".
    w_Endereco = fichaCpsP("ENDERECO") + QStringLiteral(", ") + fichaCpsP("NUMERO") + QStringLiteral(", ") + fichaCpsP("BAIRRO") +
                 QStringLiteral(" ") + fichaCpsP("COMPLEMENTO") + QStringLiteral(" - ") + fichaCpsP("CIDADE") + QStringLiteral("/") +
                 fichaCpsP("UF");
    // Without a valid birth date the age stays blank instead of being computed from nothing.
    w_Idade = nasc.isValid() ? Idade(nasc, dataAtend, par("idadecompleta")) : QString();
    // In these insurer fields "1" is the value that hides; anything else, an empty field included,
    // shows. The validity and last payment below follow the same convention, but only on the
    // bulletin.
    MostraGuia = fichaCpsV("MOSTRAGUIA") != QLatin1String("1");
    MostraValidade = m_boletim && fichaCpsV("MOSTRAVALIDADE") != QLatin1String("1");
    MostraUltPagto = m_boletim && fichaCpsV("MOSTRAULTPAGTO") != QLatin1String("1");
    MostraCredenciamento = !fichaCpsV("CODCRED").isEmpty();
    OutrosProntuarios = par("ExibeOutrosProntuarios");
    // The setting belongs to the insurer: its code is appended to the section name, so insurer 12
    // is looked up under "CONVENIO12".
    const bool exibeBiometria =
        LeParametroSistema(QStringLiteral("CONVENIO") + fichaCpsC("CONVENIO"), QStringLiteral("ExibirInfoBiometria")).trimmed() ==
        QLatin1String("S");
    Biometria = MostraBiometria(exibeBiometria, w_Titulo, fichaCpsC("A_GUIA"));
    w_Plano = fichaCpsC("PLANO");
    // When the patient has an APELIDO, the second line of the plain sheet carries the name from
    // the patient record under "Nome:" and the policy holder is not printed. The bulletin always
    // keeps the holder.
    const bool apelido = !m_boletim && !fichaCpsP("APELIDO").isEmpty();
    w_TitularRotulo = apelido ? QStringLiteral("Nome:") : QStringLiteral("Segurado:");
    w_Titular = apelido ? fichaCpsP("A_NOME") : fichaCpsP("SEGURADO");
    // Page header: the exit, or blanks for handwriting.
    if (db::columnDateTime(cps, "DATASAIDA").isNull()) {
        // The exit date alone decides both fields: while it is null, date and hour are both left
        // as blanks to be filled in.
        w_SaidaData = QStringLiteral("___/___/___");
        w_SaidaHora = QStringLiteral("      :");
    } else {
        w_SaidaData = impressao::data(cps, "DATASAIDA");
        w_SaidaHora = db::columnDateTime(cps, "HORASAIDA").toString(QStringLiteral("hh:mm"));
    }
    // Body: the recent emergency visits, and each print's own procedure list.
    QRMemo1 = m_boletim ? QStringList() : AvisoEmergencias(EmergenciasRecentes(fichaCpsC("CODIGOPAC").toLongLong(), codigo));
    // Cleared outside the condition, so that a print with the parameter off does not show the
    // lines of an earlier print, and one with it on does not append to them.
    Procedimentos.clear();
    if (!m_boletim && par("FichaAtendimentoRelProc")) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The left join keeps procedures that have no row in SERVICOS, and INDICE gives the lines
        // their order within the attendance.
        q.setSql(QStringLiteral("SELECT C.CODIGOAMB, SUBSTRING(S.A_NOME FROM 1 FOR 70) AS NOMEPROCEDIMENTO, S.A_TIPO FROM CPS2 C "
                                "LEFT JOIN SERVICOS S ON (S.CODIGOSERV = C.CODIGOSERV) WHERE C.CODIGOCPS2 = :CPS ORDER BY C.INDICE"));
        q.setParam(QStringLiteral("CPS"), codigo);
        q.open();
        // Services of these types are skipped in the loop below; all others are listed.
        static const QStringList semLista{QStringLiteral("B"), QStringLiteral("X"), QStringLiteral("D"),
                                          QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("N")};
        for (; !q.eof(); q.next()) {
            if (semLista.contains(impressao::texto(&q, "A_TIPO"))) continue;
            Procedimentos << impressao::texto(&q, "CODIGOAMB") + QStringLiteral(" ") + impressao::texto(&q, "NOMEPROCEDIMENTO");
        }
    }
    // This switch hides more than the address: the birthplace and the mobile number go with it,
    // while the telephone stays.
    MostraEndereco = !par("fatendEndTel");
    w_Matricula = Matricula(fichaCpsC("MATRICULA"), fichaCpsP("MATRICULA"), fichaCpsP("CARTAO"));
    // Summary: the responsible professional. No row leaves the captions
    // empty, never the previous attendance's professional.
    w_Medico.clear();
    w_Conselho.clear();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB, TIPOCONSELHO FROM MEDICOS"),
                             QStringLiteral("WHERE A_MEDICOS = :MEDICO")});
        q.setParam(QStringLiteral("MEDICO"), fichaCpsC("MEDRESP").toLongLong());
        q.open();
        if (!q.isEmpty()) {
            w_Medico = impressao::texto(&q, "A_NOME");
            // Type "CRM", number "1234" and state "BA" print as "CRM:1234 / BA".
            w_Conselho = impressao::texto(&q, "TIPOCONSELHO") + QStringLiteral(":") + impressao::texto(&q, "A_CREMEB") +
                         QStringLiteral(" / ") + impressao::texto(&q, "UFCREMEB");
        }
    }
    // A type 1 attendance names the professional in both variants. Any other type does so only on
    // the plain sheet, and only with nomemedicoemerg on.
    MostraProfissional = tipo == 1 || (!m_boletim && par("nomemedicoemerg"));
    // The file pointer is tested first, so without a configuration file the director's signature
    // is simply left out.
    MostraDiretor = Arquivos::IniConfig &&
                    Arquivos::IniConfig->readString(QStringLiteral("atendimento"), QStringLiteral("assinaturadiretor")).trimmed() ==
                        QLatin1String("S");
    // Prints unless the configuration holds a number other than 1.
    MostraAssinaturaPaciente = fichaCpsConfigInt("assinaturapaciente", 1) == 1;
    // For the follow-up title this replaces the result above, so it has to come after it. The
    // configuration then decides alone, whatever the attendance type, and a missing key means the
    // signature prints.
    if (!m_boletim && w_Titulo == QLatin1String("Ficha de Acompanhamento")) MostraProfissional = fichaCpsConfigInt("assinaturamedacompanhamento", 1) == 1;
    w_Atendente = fichasatend::atendente();

    // ---- layout
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide, which leaves 190 between the two margins of 10. The fixed columns below
    // rely on that: a field at 152 with width 38 ends exactly at 190.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    const Font neg(QStringLiteral("Arial"), 9, true);

    Band& cab = fichasatend::cabecalho(r, 44);
    const double topo = fichasatend::kAlturaEmpresa;
    // The title; moved left when the biometrics box takes its place.
    cab.addLabel(0, topo, Biometria ? 80 : L - 48, 7, w_Titulo, Font(QStringLiteral("Arial"), 13, true))
        .setAlign(Biometria ? Align::Left : Align::Center);
    // The box runs from 84 to 142, between the title, narrowed to 80, and the bar code starting at
    // L - 44 = 146. Widening either neighbour would overlap it.
    if (Biometria) {
        cab.addShape(84, topo, 58, 13, ShapeType::Rectangle);
        cab.addLabel(86, topo + 1, 54, 5, QStringLiteral("Sem Biometria"), neg).setAlign(Align::Center);
        cab.addLabel(86, topo + 7, 54, 5, fichaCpsC("A_GUIA"), val).setAlign(Align::Center);
    }
    cab.addLabel(Biometria ? 0 : 50, topo + 7, Biometria ? 80 : L - 148, 6, QString::number(codigo), Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Biometria ? Align::Left : Align::Center);
    // EAN-13 pads the number with leading zeros.
    cab.addBarcode(L - 44, topo, 44, 14, BarcodeType::Ean13, QStringLiteral("%1").arg(codigo, 12, 10, QLatin1Char('0')));
    // Starts 2 mm below the bar code, which is 14 high.
    const double y2 = topo + 16;
    cab.addLabel(0, y2, 10, 4, QStringLiteral("Data:"), rot);
    cab.addLabel(10, y2, 20, 4, impressao::data(cps, "A_DATAFAT"), neg);
    cab.addLabel(31, y2, 10, 4, QStringLiteral("Hora:"), rot);
    cab.addLabel(41, y2, 12, 4, db::columnDateTime(cps, "A_HORA").toString(QStringLiteral("hh:mm")), neg);
    cab.addLabel(55, y2, 10, 4, QStringLiteral("Tipo:"), rot);
    cab.addLabel(65, y2, 8, 4, fichaCpsC("CODIGOPLA"), neg);
    cab.addLabel(96, y2, 24, 4, QStringLiteral("Data de Saida:"), rot);
    cab.addLabel(120, y2, 22, 4, w_SaidaData, val);
    cab.addLabel(146, y2, 20, 4, QStringLiteral("Hora Saida:"), rot);
    cab.addLabel(166, y2, 14, 4, w_SaidaHora, val);
    cab.addShape(0, 43, L, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r.addBand(BandType::Title, 100);
    corpo.autoStretch = true;
    double y = 0;
    // The width w covers caption and value together: x 0, w 150 and wr 16 give a caption of 16 and
    // a value of 134 starting at 16. The row comes from y, captured by reference, so y may only
    // move on once all fields of a row are placed.
    const auto linha = [&](double x, double w, const QString& rotulo, double wr, const QString& valor, const Font& f = Font(QStringLiteral("Arial"), 8)) {
        corpo.addLabel(x, y, wr, 4.5, rotulo, rot);
        corpo.addLabel(x + wr, y, w - wr, 4.5, valor, f);
    };
    corpo.addLabel(0, y, 40, 5, QStringLiteral(" Paciente "), neg);
    if (OutrosProntuarios) {
        corpo.addLabel(110, y, 38, 4.5, QStringLiteral("Pront. Amb:") + fichaCpsP("GAVETA"), Font(QStringLiteral("Arial"), 9));
        corpo.addLabel(150, y, 40, 4.5, QStringLiteral("Pront. Int:") + fichaCpsP("GAVETA1"), Font(QStringLiteral("Arial"), 9));
    }
    y += 5.5;
    // The name comes from the attendance row, whereas most of the personal data below comes from
    // the patient record.
    linha(0, 150, QStringLiteral("Nome:"), 16, fichaCpsC("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    linha(152, 38, QStringLiteral("Reg.:"), 9, fichaCpsC("CODIGOPAC"));
    y += 5;
    linha(0, 150, w_TitularRotulo, 16, w_Titular);
    linha(152, 38, QStringLiteral("Nasc:"), 9, impressao::data(pac, "NASC"));
    y += 5;
    linha(0, 150, QStringLiteral("Mãe:"), 16, fichaCpsP("MAE"));
    y += 5;
    linha(0, 60, QStringLiteral("Idade:"), 16, w_Idade);
    if (MostraEndereco) linha(62, 76, QStringLiteral("Natural:"), 14, fichaCpsP("NATURALIDADE"));
    linha(140, 50, QStringLiteral("Telefone:"), 16, fichaCpsP("TELEFONE"));
    y += 5;
    // Only the content depends on the switch; y advances either way, so the rows below keep their
    // places.
    if (MostraEndereco) {
        corpo.addLabel(0, y, 16, 4.5, QStringLiteral("Endereço:"), rot);
        corpo.addMemo(16, y, L - 16, 4.5, w_Endereco).font = val;
    }
    y += 5;
    if (MostraEndereco) linha(0, 40, QStringLiteral("Cel.:"), 16, fichaCpsP("CELULAR"));
    linha(42, 148, QStringLiteral("Profissão:"), 17, fichaCpsP("TRABALHO"));
    y += 5;
    linha(0, 150, QStringLiteral("Trabalho:"), 16, fichaCpsP("TRABALHO1"));
    y += 6;
    corpo.addShape(0, y - 0.5, L, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(0, y, 40, 5, QStringLiteral(" Documento "), neg);
    y += 5.5;
    linha(0, 62, QStringLiteral("Doc. Identidade:"), 26, fichaCpsP("IDENTIDADE"));
    linha(64, 46, QStringLiteral("C.P.F.:"), 12, fichaCpsP("A_CPF"));
    linha(112, 78, QStringLiteral("CNS"), 10, fichaCpsP("CARTAO"));
    y += 6;
    corpo.addShape(0, y - 0.5, L, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(0, y, 40, 5, QStringLiteral("Convênio"), neg);
    y += 5.5;
    corpo.addLabel(0, y, 100, 4.5, fichaCpsV("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    if (MostraCredenciamento) linha(102, 88, QStringLiteral("Cod. Credenciamento"), 32, fichaCpsV("CODCRED"));
    y += 5;
    linha(0, 78, QStringLiteral("Matricula:"), 17, w_Matricula);
    // Guide and authorization are hidden together by the one insurer setting.
    if (MostraGuia) {
        linha(80, 44, QStringLiteral("Guia:"), 10, fichaCpsC("A_GUIA"));
        linha(126, 64, QStringLiteral("Autorização:"), 20, fichaCpsC("AUTORIZA"));
    }
    y += 5;
    // The bulletin uses two rows here and advances y by 11, the plain sheet one row and 6. What
    // follows is placed from y, so it fits under either.
    if (m_boletim) {
        // A hidden field leaves its place empty; the others keep theirs.
        if (MostraValidade) linha(0, 78, QStringLiteral("Validade da Carteira:"), 34, impressao::data(cps, "A_VALIDADE"));
        if (MostraUltPagto) linha(80, 60, QStringLiteral("Ultimo Pagto:"), 22, impressao::data(cps, "A_ULTPAGTO"));
        y += 5;
        linha(0, 78, QStringLiteral("Produto"), 14, fichaCpsC("PRODUTO"));
        linha(80, 50, QStringLiteral("Plano"), 11, w_Plano);
        linha(132, 58, QStringLiteral("Tipo Atendimento:"), 30, fichaCpsC("CODIGOPLA"));
        y += 6;
    } else {
        linha(0, 40, QStringLiteral("Produto"), 14, fichaCpsC("PRODUTO"));
        linha(42, 32, QStringLiteral("Plano"), 11, w_Plano);
        linha(76, 60, QStringLiteral("Codigo Principal"), 28, fichaCpsC("PRINCIPAL"), Font(QStringLiteral("Arial"), 8, true));
        corpo.addLabel(138, y, 12, 4.5, fichaCpsC("GRUPOSUS"), Font(QStringLiteral("Arial"), 8, true));
        y += 6;
    }
    // The memo gets 4.5 per line and a gap of 1. The heading with three visits makes four lines,
    // 18 high, and moves y by 19; an empty notice takes no space at all.
    if (!QRMemo1.isEmpty()) {
        corpo.addMemo(0, y, L, 4.5 * QRMemo1.size(), QRMemo1.join(QLatin1Char('\n'))).font = Font(QStringLiteral("Arial"), 8, true);
        y += 4.5 * QRMemo1.size() + 1;
    }
    if (!Procedimentos.isEmpty()) {
        corpo.addMemo(0, y, L, 4.5 * Procedimentos.size(), Procedimentos.join(QLatin1Char('\n'))).font = val;
        y += 4.5 * Procedimentos.size() + 1;
    }
    // Replaces the provisional 100 with the height really used, so the handwriting areas follow
    // directly below. Any new row must be added before this point.
    corpo.height = y;

    // The areas the professionals fill in by hand.
    Band& areas = corpo.addChild(106);
    // The running top of the areas goes through 1, 32, 55, 70 and 96. The last frame of the plain
    // sheet ends at 95 + 9 = 104, inside the band's 106; a taller area needs a taller band.
    double a = 1;
    // A negative width means up to the right edge. Title and frame are switched separately, so the
    // follow-up sheet can keep an empty frame to write in. The caller moves a on afterwards, which
    // lets two areas stand side by side.
    const auto area = [&](const QString& titulo, double altura, double x = 0, double w = -1, bool comTitulo = true, bool moldura = true) {
        const double largura = w < 0 ? L - x : w;
        if (moldura) areas.addShape(x, a, largura, altura, ShapeType::Rectangle);
        if (comTitulo) areas.addLabel(x + 1, a + 0.5, largura - 2, 4.5, titulo, rot);
    };
    area(QStringLiteral("Atendimento Médico"), 30, 0, -1, qrAtendimento);
    // The bulletin has its illness, risk and accident lines inside the first two frames; the plain
    // sheet has accident and risk below the last one.
    if (m_boletim) {
        areas.addLabel(2, a + 6, 70, 4.5, QStringLiteral("Tipo de Doença [  ] A - Aguda C = Crônica"), val);
        areas.addLabel(76, a + 6, 56, 4.5, QStringLiteral("Tempo de Doença: [               ] "), val);
        areas.addLabel(136, a + 6, 12, 4.5, QStringLiteral("Risco"), rot);
        areas.addLabel(149, a + 6, 13, 4.5, QStringLiteral("Baixo"), val);
        areas.addLabel(163, a + 6, 13, 4.5, QStringLiteral("Médio"), val);
        areas.addLabel(177, a + 6, 12, 4.5, QStringLiteral("Alto"), val);
    }
    a += 31;
    area(QStringLiteral("Resumo de Exame Físico"), 22, 0, -1, qrExame);
    if (m_boletim) areas.addLabel(2, a + 6, 100, 4.5, QStringLiteral("Acidente: [   ] 0-Trabalho  1-Trânsito  2-Outros"), val);
    a += 23;
    // Without the CID frame the diagnosis area runs the whole width.
    const bool molduraCid = qrShapeCID1 && qrShapeCID2;
    // With both frame flags on, the diagnosis is 148 wide and the CID frame runs from 150 to 190.
    // With either flag off no CID frame is drawn, though qrCID alone still prints its caption.
    area(QStringLiteral("Conclusão Diagnostica"), 14, 0, molduraCid ? L - 42 : -1, qrDiagnostico);
    if (molduraCid || qrCID) area(QStringLiteral("CID-10"), 14, L - 40, 40, qrCID, molduraCid);
    a += 15;
    area(QStringLiteral("Condutas"), 24, 0, -1, qrSolicitacao);
    a += 26;
    if (!m_boletim) {
        areas.addLabel(0, a, 100, 5, QStringLiteral("Acidente: [   ] 0-Trabalho  1-Trânsito  2-Outros"), val);
        areas.addShape(110, a - 1, L - 110, 9, ShapeType::Rectangle);
        areas.addLabel(112, a, 14, 5, QStringLiteral("Risco"), rot);
        areas.addLabel(128, a, 18, 5, QStringLiteral("( ) Baixo"), val);
        areas.addLabel(148, a, 18, 5, QStringLiteral("( ) Médio"), val);
        areas.addLabel(168, a, 18, 5, QStringLiteral("( ) Alto"), val);
    }

    // The three signatures have fixed columns, 0 to 58, 64 to 120 and 126 to the right edge, so
    // leaving one out does not move the others.
    Band& sum = r.addBand(BandType::Summary, 24);
    if (MostraAssinaturaPaciente) {
        sum.addShape(0, 12, 58, 0.3, ShapeType::HorizontalLine);
        sum.addLabel(0, 13, 58, 4, QStringLiteral("Assinatura do Paciente/Responsável"), val).setAlign(Align::Center);
    }
    if (MostraDiretor) {
        sum.addShape(64, 12, 56, 0.3, ShapeType::HorizontalLine);
        sum.addLabel(64, 13, 56, 4, QStringLiteral("Diretor Médico"), val).setAlign(Align::Center);
    }
    // The line is drawn even when no professional was found; name and council are then empty above
    // a space that can be filled by hand.
    if (MostraProfissional) {
        sum.addShape(126, 12, L - 126, 0.3, ShapeType::HorizontalLine);
        sum.addLabel(126, 13, L - 126, 4, w_Medico, val).setAlign(Align::Center);
        sum.addLabel(126, 17.5, L - 126, 4, w_Conselho, val).setAlign(Align::Center);
    }
    fichasatend::rodape(r, QStringLiteral("Ficha_CPS"), w_Atendente);
    // The pages are produced here, so every band, the footer included, must already have been
    // added.
    return r.layout();
}
