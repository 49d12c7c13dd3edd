/*
 * Builds the printed exam request of one attendance: a page header, the item lines read from CPS,
 * an optional second list, and a tear-off style protocol with the delivery text. Filtra must run
 * before Documento, because it sets the WHERE line and the parameters that Documento opens CPS
 * with, and stores the exam kind in m_tipo. Documento reads the attendance, patient, company and
 * user datasets as they stand, adds bands whose callbacks read the current row, and lays the
 * report out before returning. The helpers in the solexame namespace are plain functions of their
 * arguments that settle texts, codes and sizes. The callbacks share counters, captions and the
 * member Linha, so their running order matters.
 */
#include "clinical_documents/xFicha_SOLEXAME.h"

#include <algorithm>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <functional>
#include <utility>
#include <vector>

#include "core/Formatacao.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/text/Rtf.h"

namespace {

using namespace report;

// Form units (1/96 inch) in millimetres.
constexpr double solexameMm(double unidades) { return report::units(unidades); }

// Gives an empty string for a null, closed or empty query, for an unknown column and for a null
// value, so callers can build labels without testing first. With a format the field is read as a
// date or time; without one the field name goes to TextoImpresso along with the text.
QString solexameCampo(db::Query* q, const char* nome, const char* formato = nullptr)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString());
}

// Reads the row on which the shared attendance dataset stands; nothing is opened here, so a closed
// dataset simply yields blanks. The two helpers below do the same for the patient and the company.
QString solexameCps(const char* nome, const char* formato = nullptr) { return solexameCampo(DadosAtendimento()->CPS1, nome, formato).trimmed(); }
QString solexamePac(const char* nome, const char* formato = nullptr) { return solexameCampo(DadosPacientes()->Paciente, nome, formato).trimmed(); }
QString solexameEmp(const char* nome) { return solexameCampo(DadosEmpresa()->Empresas, nome).trimmed(); }

// One value read apart with bound parameters.
QString solexameLe(const QString& sql, const QVariantMap& parametros, const char* coluna)
{
    // A separate query on the same connection and transaction leaves the row position of the
    // shared datasets and of CPS alone. It lives only for this call.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return solexameCampo(&q, coluna).trimmed();
}

const QLocale& solexameBr()
{
    // Built once and shared by the amounts on the sheet, which then use the decimal comma: 1234.5
    // with two places prints as 1.234,50.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

}  // namespace

namespace solexame {

// The code must match both characters, so "01" gives "01-CRM/BA" while "1" finds nothing. The
// number stays in the label because it is part of the printed text.
QString Conselho(const QString& solTipo)
{
    static const char* const tabela[][2] = {{"01", "01-CRM/BA"},    {"02", "02-CRO/BA"}, {"03", "03-CREFITO/BA"}, {"04", "04-CRP/BA"},
                                            {"05", "05-CRF/BA"},    {"07", "07-CFF/BA"}, {"08", "08-CFF/GO"},     {"10", "10-CFF/RJ"},
                                            {"11", "11-CRB/BA"},    {"12", "12-CFF/PE"}, {"13", "13-CRM/PE"},     {"16", "16-CRM/SE"},
                                            {"17", "17-CRO/SE"},    {"21", "21-CFF/DF"}, {"25", "25-CRM/AM"},     {"35", "35-CRP/SE"},
                                            {"36", "36-CRN/BA"}};
    for (const auto& linha : tabela)
        if (solTipo == QLatin1String(linha[0])) return QLatin1String(linha[1]);
    return {};
}

// An unknown kind is printed as it came, and the suffix is added in either case: "E" with "I"
// gives "Laboratório-Interno", and "X" with "E" gives "X-Externo".
QString TipoExame(const QString& aTipo, const QString& tipoProc)
{
    static const char* const tabela[][2] = {{"E", "Laboratório"}, {"R", "RX"}, {"U", "Ultrasom"}, {"M", "Mamografia"}, {"Q", "Tomo/Resonância "},
                                            {"P", "Exames Especiais"}, {"B", "Consulta"}, {"V", "Avaliações Assistencias"}};
    QString texto = aTipo;
    // The comparison uses aTipo, not the text being replaced, so running on after a match cannot
    // translate the result a second time.
    for (const auto& linha : tabela)
        if (aTipo == QLatin1String(linha[0])) texto = QString::fromUtf8(linha[1]);
    if (tipoProc == QLatin1String("E")) texto += QStringLiteral("-Externo");
    else if (tipoProc == QLatin1String("I")) texto += QStringLiteral("-Interno");
    return texto;
}

// Chooses the result captions and the line height, in form units, for one exam code. An empty
// caption makes the caller hide its box. When the boxes are switched off or the code is not one of
// those below, altura keeps the default of Variaveis.
Variaveis VariaveisItem(const QString& codigoAmb, bool imprimeVariaveis)
{
    Variaveis v;
    // The caller indexes captions 0 to 8 without checking the size, so each list returned from
    // here must have exactly nine entries.
    v.rotulos = QStringList(9, QString());
    if (!imprimeVariaveis) return v;
    if (codigoAmb == QLatin1String("28040481")) {
        v.altura = 165;
        v.rotulos = QStringList{QStringLiteral("Hm"), QStringLiteral("Hp"), QStringLiteral("Ht"), QStringLiteral("LEUCO"), QStringLiteral("Bt"),
                                QStringLiteral("Seg"), QStringLiteral("Eos"), QStringLiteral("Li"), QStringLiteral("Mo")};
    } else if (codigoAmb.startsWith(QLatin1String("2813"))) {
        // This is a prefix test, unlike the exact match above: any code starting with 2813 gets
        // four captions, and five blanks fill the list up to nine.
        v.altura = 165;
        v.rotulos = QStringList{QStringLiteral("V"), QStringLiteral("D"), QStringLiteral("pH"), QStringLiteral("Sed"), {}, {}, {}, {}, {}};
    }
    return v;
}

// Later assignments win, so the order of the tests is the order of precedence: semHora beats
// everything, even the configured text; then come the configured text, the authorization footer,
// the type 3 company and last the default. Moving a test changes which text is printed.
QString TextoEntrega(const QString& entregaExameHorario, bool empresaTipo3, bool rodapeAutorizacao, bool semHora)
{
    QString texto = QStringLiteral("Entrega de resultados somente de 2ª a 6ª das 08:00 às 17:00 horas e Sábado de 08:00 as 11:00");
    const bool configurado = !entregaExameHorario.isEmpty();
    if (configurado) texto = entregaExameHorario;
    if (empresaTipo3 && !configurado)
        texto = QStringLiteral("Entrega de resultados somente de 2ª a 6ª das 13:00 às 17:00 horas. Resultado: 5 dias uteis após a realização");
    if (rodapeAutorizacao && !configurado) texto = QStringLiteral("Resultado dia ___/___/___ de 2ª a 6ª das 09:00 às 16:00");
    if (semHora) texto = QStringLiteral("Entrega de resultados Segunda à Sexta-feira das 08:00 às 12:00h e das 13:00 às 18:00h");
    return texto;
}

QStringList Orientacoes()
{
    // Documento prints each entry as a memo of its own, 3.7 mm below the previous one, so a longer
    // list pushes the protocol down by that step per entry.
    return {QStringLiteral("Horário de atendimento: De segunda a sexta-feira das 06:30h às 12:00h e das 14:00 às 17:00h."),
            QStringLiteral("Horário de entrega de amostras (fezes e urina): De segunda a sexta-feira 06:30h às 09:00h. Horário de entrega de "
                           "resultados: De segunda a sexta-feira das 10:00h às 11:30h e das 14:00h às 16:30h."),
            QStringLiteral("ATENÇÃO: Embora seja rara, a ocorrência de hematomas ou flebites no local da coleta pode acontecer. Os mesmos não "
                           "possuem maiores consequências, e podem ser tratados com o uso de compressas de gelo no local da punção."),
            QStringLiteral("Caso haja aumentos dos sintomas, procure um médico."),
            QStringLiteral("Os resultados apenas serão entregues mediante comprovante, documento de identidade ou carteira de habilitação com foto."),
            QStringLiteral("Não será permitida a entrega dos resultados sem a documentação necessária ou para menores de 18 anos.")};
}

// Shrinks the font as the text grows, to keep it in the fixed memo of the protocol: 99 characters
// give 8 points, 100 to 230 give 7, and 231 give 6. The length includes the "Exame:" prefix that
// Documento may have put in front.
int FonteEntrega(const QString& texto)
{
    if (texto.size() < 100) return 8;
    return texto.size() <= 230 ? 7 : 6;
}

// The bare code is printed only when the company is not of type 3 and the agreement's origin is
// not 10. Otherwise the group goes in front: group "02" and code "11010" give "0211010".
QString CodigoItem(const QString& codigoAmb, const QString& grupoSus, bool empresaTipo3, int fromConvenio)
{
    return !empresaTipo3 && fromConvenio != 10 ? codigoAmb : grupoSus + codigoAmb;
}

}  // namespace solexame

TFicha_SOLEXAME::TFicha_SOLEXAME(QObject* parent) : QObject(parent)
{
    // Created with this object as its parent, so the destructor has nothing to delete.
    CPS = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    CPS->setSql(QStringList{
        QStringLiteral("SELECT cast(C2.data as date)+cast(C2.hora as time) as data_hora, C2.codigoamb, C2.quantidade, C2.gruposus, S.a_nome, "
                       "C2.A_MEDICOS, S.a_filme, S.matcoleta, S.tipoproc, S.ORDEMSADT, S.A_TIPO, C2.valor "),
        QStringLiteral("FROM CPS2 C2"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=C2.CODIGOCPS2)"),
        QStringLiteral("INNER JOIN SERVICOS S on (S.codigoserv=C2.codigoserv)"), QStringLiteral("WHERE C1.CODIGOCPS=:CODIGOCPS AND S.A_tipo=:tipo"),
        QStringLiteral("ORDER BY S.ORDEMSADT DESC")});
}

TFicha_SOLEXAME::~TFicha_SOLEXAME() = default;

// Rebuilds the WHERE clause from scratch on each call, so no condition survives from an earlier
// filter. An empty kind, an invalid date or an empty list of professionals means no restriction on
// that point. The query is left closed; Documento opens it.
void TFicha_SOLEXAME::Filtra(int codigoCps, const QString& tipo, const QDate& dia, const QList<int>& medicos)
{
    // Every value is bound; the professionals' codes are numbers the program formats.
    QString onde = QStringLiteral("WHERE C1.CODIGOCPS=:CODIGOCPS");
    if (!tipo.isEmpty()) onde += QStringLiteral(" AND S.A_TIPO=:tipo");
    if (dia.isValid()) onde += QStringLiteral(" AND cast(C2.DATA as date)=:DIA");
    if (!medicos.isEmpty()) {
        QStringList codigos;
        // The codes come in as int, so only digits and a sign can reach the SQL text: 12 and 40
        // give "in (12,40)".
        for (int m : medicos) codigos << QString::number(m);
        onde += QStringLiteral(" AND C2.A_MEDICOS in (") + codigos.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The query is closed before its text changes, and the parameters follow the new text because
    // their placeholders depend on it.
    CPS->close();
    CPS->setSqlLine(4, onde);
    CPS->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    // The same tests as above decide which parameters are set, so a value is bound only when its
    // placeholder is in the text. Keep both sets of tests in step.
    if (!tipo.isEmpty()) CPS->setParam(QStringLiteral("tipo"), tipo);
    if (dia.isValid()) CPS->setParam(QStringLiteral("DIA"), dia);
    // Documento uses the kind later, for the heading of the inpatient sheet and to decide whether
    // the laboratory procedure runs.
    m_tipo = tipo;
}

// Works in three stages: it reads parameters and lookups, declares the bands with their callbacks,
// then opens the queries and runs the layout. The expressions and beforePrint handlers do not run
// when they are added but during r.layout(), when CPS stands on the row being printed.
report::Document TFicha_SOLEXAME::Documento()
{
    db::Query* c1 = DadosAtendimento()->CPS1;
    // Comes before the first read of the patient dataset, which fills the name, address and
    // document fields of the header and the protocol.
    Dados()->FixaPaciente(solexameCps("CODIGOPAC"));
    const bool tipo3 = solexameEmp("TIPOEMPRESA") == QLatin1String("3");
    // A missing agreement row or a blank column becomes 0, which counts as not 10 in the tests
    // below.
    const int fromConvenio =
        solexameLe(QStringLiteral("SELECT FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :C"), {{QStringLiteral("C"), regra::inteiro(c1, "CONVENIO")}},
                   "FROMCONVENIO")
            .toInt();
    // The installation's own layouts carry neither values nor films; the
    // inpatient sheet (3) drops their column titles for a company of type 3
    // as well, but only the public system drops the values of its lines.
    const int modelo = m_modelo;
    const bool qxv = modelo == 3;
    // Titles and line values are decided apart. Model 0 with an ordinary company and origin 1
    // shows both; model 3 with a type 3 company and origin 1 prints values without their titles;
    // models 1 and 2 show neither.
    const bool comValores = (modelo == 0 || qxv) && !tipo3 && fromConvenio != 10;
    const bool valoresLinha = qxv ? fromConvenio != 10 : comValores;
    const bool variaveis = LeParametro(QStringLiteral("imprimiVarnaSolExa")) == QLatin1String("S");
    NaoExibirProfnoProc = LeParametro(QStringLiteral("NaoExibirProfFichaSolExame")) == QLatin1String("S");
    const bool semProfissional = NaoExibirProfnoProc;
    const QString identificador = modelo == 0 ? QStringLiteral("TFicha_SOLEXAME")
                                  : qxv       ? QStringLiteral("TFicha_SOLEXAMEQXV")
                                              : QStringLiteral("TFicha_SOLEXAME%1").arg(modelo);
    // The item callbacks add to this member during the layout, so it has to start from zero or a
    // second call would carry over the height of the previous sheet.
    Linha = 0;
    const bool autorizacao = LeParametro(QStringLiteral("RodapeAutorizacao")) == QLatin1String("S");
    const bool semHora = LeParametro(QStringLiteral("RelSolExamesSemHora")) == QLatin1String("S");
    // Depends on the kind last given to Filtra: a sheet of mixed kinds leaves m_tipo empty and
    // does not run the procedure, even if it contains laboratory items.
    const bool atualizaLab = !qxv && LeParametro(QStringLiteral("AtualizaProcLaboratorio")) == QLatin1String("S") && m_tipo == QLatin1String("E");
    // Without a configuration file the text stays empty, which TextoEntrega takes as not
    // configured.
    const QString entregaConfig =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("impressos"), QStringLiteral("EntregaExameHorario")) : QString();
    QString entrega = solexame::TextoEntrega(entregaConfig, tipo3, autorizacao, semHora);
    // The inpatient sheet of one kind says which kind the protocol is for.
    if (qxv && !m_tipo.isEmpty()) entrega = QStringLiteral("Exame: ") + m_tipo + QLatin1Char('\n') + entrega;
    const int codigoCps = regra::inteiro(c1, "CODIGOCPS");
    const QString obsLab = solexameLe(QStringLiteral("select obslab from cps1 where codigocps = :codigocps"),
                                      {{QStringLiteral("codigocps"), codigoCps}}, "OBSLAB");
    const int tipoPla = regra::inteiro(c1, "CODIGOPLA");

    Report r;
    r.title = QStringLiteral("Solicitação de Exames");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    AjustaPapel(r, QStringLiteral("A4"));
    // Taken after AjustaPapel so that the widths follow the page as finally set. Plain A4 with
    // margins of 8 gives 210 - 16 = 194 mm, the figure used in the examples below.
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);

    // ---- page header: company, attendance, requester, patient, column titles
    Band& cab = r.addBand(BandType::PageHeader, 66);
    bool corOk = false;
    // A blank or non-numeric colour leaves corOk false and the frame unfilled. In the unpacking
    // below the lowest byte is red, so 255 gives pure red.
    const int cor = solexameEmp("CORRELATORIO").toInt(&corOk);
    ShapeItem& moldura = cab.addShape(0, 0, L, 20, ShapeType::Rectangle);
    // The stored colour is $00BBGGRR.
    if (corOk) moldura.background = QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
    const QByteArray logo = DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty() &&
                                    DadosEmpresa()->Empresas->findField(QStringLiteral("LOGO"))
                                ? DadosEmpresa()->Empresas->findField(QStringLiteral("LOGO"))->value().toByteArray()
                                : QByteArray();
    // Missing or unreadable bytes give a null image, and both the header and the protocol test for
    // that before adding the logo.
    const QImage imagemLogo = QImage::fromData(logo);
    if (!imagemLogo.isNull()) cab.addImage(1, 1, 30, 18, imagemLogo);
    cab.addLabel(33, 1, 110, 5, solexameEmp("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(33, 6, 110, 3.5, QStringLiteral("CNPJ: ") + solexameEmp("CNPJ"), f);
    cab.addLabel(33, 9.5, 110, 3.5, QStringLiteral("Endereço: ") + solexameEmp("ENDERECO") + QStringLiteral(" - ") + solexameEmp("BAIRRO"), f);
    cab.addLabel(33, 13, 110, 3.5, QStringLiteral("Cidade..: ") + solexameEmp("CIDADE") + QStringLiteral("/") + solexameEmp("UF"), f);
    cab.addLabel(33, 16.5, 60, 3.5, QStringLiteral("Telefone: ") + solexameEmp("TELEFONE"), f);
    // Up to the frame's edge: the heading's right column ends above it.
    cab.addLabel(93, 16.5, L - 94, 3.5, QStringLiteral("E-mail..: ") + solexameEmp("EMAIL"), f);
    // The right column ends a millimetre inside the frame, off its line.
    cab.addLabel(144, 1, L - 145, 6, QStringLiteral("Solicitação de Exames"), Font(QStringLiteral("Arial"), 11, true)).align = Align::Right;
    cab.addLabel(144, 7, L - 145, 5, solexameCps("CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Right;
    cab.addLabel(144, 12, L - 145, 3.5, QStringLiteral("Data: ") + solexameCps("A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("  Hora: ") +
                                             solexameCps("A_HORA", "hh:mm"), f).align = Align::Right;

    // The requester: council label and name of the requesting professional.
    const QString conselho = solexame::Conselho(solexameCps("SOLTIPO"));
    // A type 3 company gets only the requester's name. For the others the three parts are joined
    // with slashes, which stay in place when a part is blank.
    const QString medicoSol = tipo3 ? QString() : solexameCps("SOLCNPJ") + QStringLiteral("/") + solexameCps("SOLCREMEB") + QStringLiteral("/") + conselho;
    const QString nomeSol = solexameLe(QStringLiteral("SELECT nome from medicosolicitante where crm = :CRM AND MedicoSolicitante.UF = :UF"),
                                       {{QStringLiteral("CRM"), solexameCps("SOLCREMEB")}, {QStringLiteral("UF"), solexameCps("UFCREMEBSOL")}}, "NOME");
    // The lookup needs both agreement and plan, so a null plan skips the query and leaves the
    // field blank.
    const QString plano = regra::nulo(c1, "PLANO")
                              ? QString()
                              : solexameLe(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CONVENIO = :C AND CODIGO = :P"),
                                           {{QStringLiteral("C"), regra::inteiro(c1, "CONVENIO")}, {QStringLiteral("P"), regra::inteiro(c1, "PLANO")}},
                                           "DESCRICAO");
    const QString convenio = solexameLe(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"),
                                        {{QStringLiteral("C"), regra::inteiro(c1, "CONVENIO")}}, "A_NOME");
    const QString apelido = solexameCampo(DadosUsuarios()->Vendedor, "APELIDO").trimmed();
    // The nickname is preferred, and the full name is used only when there is none.
    const QString atendente = apelido.isEmpty() ? solexameCampo(DadosUsuarios()->Vendedor, "A_NOME").trimmed() : apelido;
    // The birth date stored with the attendance comes first and the patient's record is the
    // fallback. The age is counted up to the attendance date and not to today, so a reprint shows
    // the same age.
    const QDate nasc = regra::data(c1, "NASC").isValid() ? regra::data(c1, "NASC").date() : regra::data(DadosPacientes()->Paciente, "NASC").date();
    const QString idade = nasc.isValid() ? core::IdadeAbreviada(nasc, regra::data(c1, "A_DATAFAT").date()) : QString();
    const QString endereco1 = solexamePac("ENDERECO") + QStringLiteral(", ") + solexamePac("NUMERO") + QStringLiteral(", ") + solexamePac("BAIRRO") +
                              QStringLiteral(", ") + solexamePac("CIDADE") + QStringLiteral("/") + solexamePac("UF");

    double y = 22;
    // Captures y by reference, so each call prints at the current height and raising y moves the
    // fields that follow. A field with a caption is printed even when its value is blank; only a
    // field with neither is skipped.
    const auto campo = [&](double x, double w, const QString& rotulo, const QString& valor) {
        if (rotulo.isEmpty() && valor.isEmpty()) return;
        cab.addLabel(x, y, w, 3.8, rotulo.isEmpty() ? valor : rotulo + QLatin1Char(' ') + valor, f);
    };
    campo(0, 60, tipo3 ? QStringLiteral("Prontuário:") : QStringLiteral("Matricula:"), tipo3 ? solexameCps("CODIGOPAC") : solexameCps("MATRICULA"));
    campo(62, 40, QStringLiteral("Solic:"), solexameCps("SOLDATA", "dd/MM/yyyy"));
    campo(104, L - 104, QStringLiteral("Solicitante:"), nomeSol + (medicoSol.isEmpty() ? QString() : QStringLiteral("  ") + medicoSol));
    y += 4.5;
    // The delivery and exam nature boxes are left out for a type 3 company. The collection time
    // box keeps its place at 97 mm, and y advances by the same 8 mm either way.
    if (!tipo3) {
        cab.addShape(0, y, 45, 7, ShapeType::Rectangle);
        cab.addLabel(1, y + 0.3, 43, 3, QStringLiteral("Entrega"), Font(QStringLiteral("Arial"), 6));
        cab.addShape(46, y, 50, 7, ShapeType::Rectangle);
        cab.addLabel(47, y + 0.3, 48, 3, QStringLiteral("Nat. Exame:"), Font(QStringLiteral("Arial"), 6));
    }
    cab.addShape(97, y, 50, 7, ShapeType::Rectangle);
    cab.addLabel(98, y + 0.3, 48, 3, QStringLiteral("Hora da Coleta:"), Font(QStringLiteral("Arial"), 6));
    y += 8;
    campo(0, 80, QStringLiteral("Convênio:"), convenio);
    campo(82, 40, QStringLiteral("Tipo Atendimento:"), solexameCps("CODIGOPLA"));
    campo(124, 40, QStringLiteral("Plano:"), plano);
    campo(166, L - 166, QStringLiteral("Atendente:"), atendente);
    y += 4.5;
    campo(0, 120, QStringLiteral("Nome:"), solexamePac("CODIGOPAC") + QStringLiteral("-") + solexamePac("A_NOME"));
    campo(122, 40, QStringLiteral("Idade:"), idade);
    campo(164, L - 164, QStringLiteral("Nasc:"), solexamePac("NASC", "dd/MM/yyyy"));
    y += 4.5;
    campo(0, 121.5, QStringLiteral("End.:"), endereco1);
    campo(122, 40, QStringLiteral("R.G:"), solexamePac("IDENTIDADE"));
    campo(164, L - 164, QStringLiteral("Sexo:"), solexamePac("SEXO"));
    y += 4.5;
    campo(0, 45, QStringLiteral("Telefone:"), solexamePac("TELEFONE"));
    campo(47, 45, QStringLiteral("Cel.:"), solexamePac("CELULAR"));
    campo(94, 45, QStringLiteral("CPF:"), solexamePac("A_CPF"));
    y += 4.5;
    // The patient's e-mail on a line of its own: beside the documents it had no room.
    campo(0, L, QStringLiteral("Email:"), solexamePac("EMAIL"));
    y += 5.5;
    cab.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    // Column titles; value and film only where the insurer pays them.
    const double wNome = valoresLinha ? solexameMm(288) : solexameMm(392);
    const double xQt = 20 + wNome + 1;
    const double xMat = xQt + 11;
    const double xTipo = xMat + 30;
    const double xFilme = xTipo + 28;
    const double xValor = xFilme + 17;
    cab.addLabel(0, y + 1, 10, 4, QStringLiteral("Item"), n);
    cab.addLabel(10, y + 1, 20, 4, QStringLiteral("Cod. AMB"), n);
    cab.addLabel(30, y + 1, wNome - 10, 4, QStringLiteral("Descrição"), n);
    // The column switches are tested here for the titles and again when the line expressions are
    // added; a change to one place needs the other, or titles and values part company.
    if (ColunaQuantidade) cab.addLabel(xQt, y + 1, 10, 4, QStringLiteral("Qtde"), n);
    cab.addLabel(xMat, y + 1, 29, 4, QStringLiteral("Mat. de Coleta"), n);
    if (TituloTipoExame) cab.addLabel(xTipo, y + 1, 27, 4, QStringLiteral("Tipo de Exame"), n);
    if (comValores && ColunaFilme) cab.addLabel(xFilme, y + 1, 16, 4, QStringLiteral("Filme"), n).align = Align::Right;
    if (comValores) cab.addLabel(xValor, y + 1, L - xValor, 4, QStringLiteral("Valor"), n).align = Align::Right;
    // Replaces the provisional 66 with the height really used. From 22 the steps bring y to 58, so
    // the band ends at 64 mm.
    cab.height = y + 6;

    // ---- the laboratory observation
    if (!obsLab.trimmed().isEmpty()) {
        Band& obs = r.addBand(BandType::ColumnHeader, 6);
        obs.autoStretch = true;
        // The stored observation is RTF, while the rich text item is given HTML, so a temporary
        // document converts between them. The band stretches because the length is not known
        // beforehand.
        QTextDocument doc;
        text::rtfToDocument(obsLab, &doc);
        obs.addRichText(0, 0.5, L, 5, doc.toHtml());
    }

    // ---- the item lines
    int contador = 0;
    // The item's line grows with a long description; its result boxes, when
    // the exam has them, follow in a band of their own below it.
    const double alturaLinha = solexameMm(18);
    Band& linha = r.addSubDetail(alturaLinha, CPS);
    linha.autoStretch = true;
    // Starts with no height; the handler of the item line sizes it for each row, so exams without
    // result boxes take no extra room.
    Band& resultados = linha.addChild(0);
    // Adds one column to the item line. The text is a function, not a value, since it must be
    // worked out again for each row of CPS.
    const auto coluna = [&](double x, double w, std::function<QString()> texto, Align a = Align::Left) {
        Item& it = linha.addExpression(x, 0.3, w, 4, std::move(texto));
        it.font = f;
        it.align = a;
    };
    QStringList rotulosVar(9);
    coluna(0, 9, [&contador] { return QString::number(contador); });
    // The installation's layouts print group and code as stored.
    const auto codigoDe = [tipo3, fromConvenio, modelo](db::Query* q) {
        const QString amb = solexameCampo(q, "CODIGOAMB").trimmed(), grupo = solexameCampo(q, "GRUPOSUS").trimmed();
        return modelo == 1 || modelo == 2 ? grupo + amb : solexame::CodigoItem(amb, grupo, tipo3, fromConvenio);
    };
    // Adds the professional's name after a comma, at the cost of one lookup per printed line.
    // Nothing is added when the professional is hidden by parameter or not found.
    const auto nomeDe = [semProfissional](db::Query* q) {
        QString nome = solexameCampo(q, "A_NOME").trimmed();
        if (!semProfissional) {
            const QString medico = solexameLe(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"),
                                              {{QStringLiteral("M"), solexameCampo(q, "A_MEDICOS").toInt()}}, "A_NOME");
            if (!medico.isEmpty()) nome += QStringLiteral(", ") + medico;
        }
        return nome;
    };
    coluna(10, 20, [this, codigoDe] { return codigoDe(CPS); });
    coluna(30, wNome - 10, [this, nomeDe, tipoPla, modelo, qxv] {
        QString nome = nomeDe(CPS);
        // For attendance types 3 and 7, models 0 and 3 put the item's own date and time before the
        // name. The second list calls nomeDe directly and so prints the name alone.
        if ((modelo == 0 || qxv) && (tipoPla == 3 || tipoPla == 7)) nome = solexameCampo(CPS, "DATA_HORA", "dd/MM/yy HH:mm") + QLatin1Char(' ') + nome;
        return nome;
    });
    if (ColunaQuantidade) coluna(xQt, 10, [this] { return solexameCampo(CPS, "QUANTIDADE"); }, Align::Right);
    // The item stores an index into MATCOLETA, so the name takes a lookup per line; a blank index
    // skips it.
    coluna(xMat, 29, [this] {
        const QString mat = solexameCampo(CPS, "MATCOLETA");
        return mat.isEmpty() ? QString()
                             : solexameLe(QStringLiteral("SELECT NOME FROM MATCOLETA WHERE INDICE = :INDICE"), {{QStringLiteral("INDICE"), mat.toInt()}},
                                          "NOME");
    });
    coluna(xTipo, 27, [this] { return solexame::TipoExame(solexameCampo(CPS, "A_TIPO").trimmed(), solexameCampo(CPS, "TIPOPROC").trimmed()); });
    // A blank film or value becomes 0 and prints as 0,00 instead of an empty cell.
    if (valoresLinha) {
        if (ColunaFilme) coluna(xFilme, 16, [this] { return solexameBr().toString(solexameCampo(CPS, "A_FILME").toDouble(), 'f', 2); }, Align::Right);
        coluna(xValor, L - xValor, [this] { return solexameBr().toString(solexameCampo(CPS, "VALOR").toDouble(), 'f', 2); }, Align::Right);
    }
    // The result boxes: nine captions over a frame each.
    const double larguraVar = (L - 30) / 9;
    std::vector<Item*> caixas;
    for (int i = 0; i < 9; ++i) {
        // Offsets are counted from the top of the item line, but the child band begins below it,
        // so the line height is taken off: 6 - 4.76 puts the caption about 1.24 mm into the child.
        // The index is captured by value because the loop variable is gone when the text is
        // evaluated.
        Item& r9 = resultados.addExpression(30 + i * larguraVar, 6 - alturaLinha, larguraVar - 1, 4, [&rotulosVar, i] { return rotulosVar[i]; });
        r9.font = n;
        caixas.push_back(&resultados.addShape(30 + i * larguraVar, 10.5 - alturaLinha, larguraVar - 2, 7, ShapeType::Rectangle));
    }
    // Prepares the shared state for one row before its texts are evaluated: the counter, the
    // captions, the box visibility and the heights of both bands. The line number printed is the
    // counter after this increment, so the first item shows 1.
    linha.beforePrint = [&, variaveis, atualizaLab, codigoCps, alturaLinha, res = &resultados](Band& b) {
        ++contador;
        const solexame::Variaveis v = solexame::VariaveisItem(solexameCampo(CPS, "CODIGOAMB").trimmed(), variaveis);
        // A line with result boxes takes their room as well.
        Linha += v.altura;
        b.height = alturaLinha;
        // The child takes what the exam needs beyond the line itself: 165 units are 43.66 mm, less
        // 4.76 leaves 38.89 mm. The lower bound of 0 keeps a small altura from giving a negative
        // height.
        res->height = std::max(0.0, solexameMm(v.altura) - alturaLinha);
        rotulosVar = v.rotulos;
        for (int i = 0; i < 9; ++i) caixas[i]->visible = !rotulosVar[i].isEmpty();
        if (atualizaLab) {
            // Runs once per item line during the layout, and its rows are closed unread, so the
            // call counts only for what the procedure does in the database. Laying out the sheet
            // is therefore not a pure read when this option is on.
            db::Query mnm(SGBD()->Fatura, SGBD()->TransFatura);
            mnm.setSql(QStringLiteral("select * from consulta_MNM (:consulta, :TipoProc, :codigoamb, :tratamento)"));
            mnm.setParam(QStringLiteral("consulta"), codigoCps);
            mnm.setParam(QStringLiteral("TipoProc"), QStringLiteral("E"));
            mnm.setParam(QStringLiteral("codigoamb"), solexameCampo(CPS, "CODIGOAMB").trimmed());
            mnm.setParam(QStringLiteral("tratamento"), 0);
            mnm.open();
            mnm.close();
            // CPS is still being read in this same transaction, so the commit must keep the
            // transaction context; a plain commit would end it in the middle of the list.
            SGBD()->TransFatura->commitRetaining();
        }
        return true;
    };
    if (modelo == 1 || modelo == 2) {
        // With no item of the kind the sheet still shows its first, empty line.
        // The band always prints (its items follow it): it has height only without items.
        Band& vazia = r.addBand(BandType::Detail, 0);
        Item& um = vazia.addLabel(0, 0.3, 9, 4, QStringLiteral("1"), f);
        vazia.beforePrint = [this, &um](Band& b) {
            const bool semItens = CPS->isEmpty();
            um.visible = semItens;
            // 300 form units, about 79.4 mm, is the height reserved for the item area in these two
            // models; the filler band below works from the same figure, so change both together.
            b.height = semItens ? solexameMm(300) : 0;
            if (semItens) Linha = 18;
            return true;
        };
        // The item area keeps one height, so the protocol starts at the same
        // place on every sheet.
        Band& enchimento = r.addSubDetailFooter(linha, 0);
        enchimento.beforePrint = [this](Band& b) {
            // Linha holds the sum of the item heights in form units when this runs. One item of
            // 165 units leaves 135, about 35.7 mm, to fill; items that add up to 300 or more leave
            // nothing.
            b.height = solexameMm(std::max(0, 300 - Linha));
            return true;
        };
    }
    int contador2 = 0;
    // The second list appears only when a query was supplied and no single exam was selected. It
    // has its own counter, so its numbering starts again at 1.
    if (m_segundaLista && !ExameSelecionado) {
        // The second list of the same items: number, code and name; a long
        // name wraps and its line grows, as in the first list.
        Band& segunda = r.addSubDetail(alturaLinha, m_segundaLista);
        segunda.autoStretch = true;
        segunda.addExpression(0, 0.3, 9, 4, [&contador2] { return QString::number(contador2); }).font = f;
        segunda.addExpression(10, 0.3, 20, 4, [this, codigoDe] { return codigoDe(m_segundaLista); }).font = f;
        segunda.addExpression(30, 0.3, L - 30, 4, [this, nomeDe] { return nomeDe(m_segundaLista); }).font = f;
        segunda.beforePrint = [&contador2](Band&) {
            ++contador2;
            return true;
        };
    }

    // ---- the protocol at the foot of the page
    Band& prot = r.addBand(BandType::Summary, solexameMm(autorizacao ? 213 : 124));
    prot.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine);
    if (!imagemLogo.isNull()) prot.addImage(0, 2, 22, 12, imagemLogo);
    prot.addLabel(24, 2, 90, 4.5, solexameEmp("RAZAOSOCIAL"), n);
    // A long address takes a second line.
    prot.addLabel(24, 6.5, 110, 8, solexameEmp("ENDERECO") + QStringLiteral(", ") + solexameEmp("BAIRRO") + QStringLiteral(", ") + solexameEmp("CIDADE") +
                                         QStringLiteral("/") + solexameEmp("UF"), f);
    prot.addLabel(140, 2, L - 140, 5, tipo3 ? QStringLiteral("Atendimento") : QStringLiteral("EXAMES"), Font(QStringLiteral("Arial"), 11, true)).align =
        Align::Right;
    prot.addLabel(140, 7, L - 140, 4, solexameCps("CODIGOCPS"), n).align = Align::Right;
    prot.addLabel(0, 15, 50, 4, QStringLiteral("Data: ") + solexameCps("A_DATAFAT", "dd/MM/yyyy"), f);
    if (!tipo3) prot.addLabel(52, 15, 60, 4, QStringLiteral("Entrega: ") + solexameCps("DATAENTREGA", "dd/MM/yyyy"), f);
    if (!tipo3) prot.addLabel(114, 15, L - 114, 4, QStringLiteral("Procedencia:"), f);
    prot.addLabel(0, 19.5, L, 4, QStringLiteral("Paciente: ") + solexameCps("CODIGOPAC") + QLatin1Char(' ') + solexamePac("A_NOME"), f);
    // Only model 1 prints a total, so the query is skipped for the others and their 0 is not
    // shown.
    const double liquido =
        modelo == 1 ? solexameLe(QStringLiteral("select liquido from cps1 where codigocps = :codigocps"), {{QStringLiteral("codigocps"), codigoCps}}, "LIQUIDO")
                          .toDouble()
                    : 0;
    if (modelo == 1)
        prot.addLabel(L - 60, 15, 60, 4, QStringLiteral("Total: ") + solexameBr().toString(liquido, 'f', 2), f).align =
            Align::Right;
    if (modelo == 2) {
        // The laboratory's fixed guidance instead of the delivery text.
        prot.autoStretch = true;
        const Font g(QStringLiteral("Arial"), 7);
        double yg = 24;
        for (const QString& t : solexame::Orientacoes()) {
            prot.addMemo(0, yg, L, 3.5, t).font = g;
            yg += 3.7;
        }
    } else {
        prot.addLabel(0, 24, 20, 4, QStringLiteral("ATENÇÃO"), n);
        // The font is chosen from the final text, after the exam prefix was added, so the size
        // matches what is printed in the 8 mm memo.
        prot.addMemo(20, 24, L - 20, 8, entrega).font = Font(QStringLiteral("Arial"), solexame::FonteEntrega(entrega));
    }
    // Model 2 is left out because its guidance lines already occupy the area from 33 mm down where
    // this frame would be drawn.
    if (autorizacao && modelo != 2) {
        const Font a(QStringLiteral("Arial"), 7);
        prot.addShape(0, 33, L, 22, ShapeType::Rectangle);
        prot.addMemo(1, 34, L - 2, 4, QStringLiteral("O limite máximo para entrega dos exames é de 90 dias. Após este prazo, os exames não estarão mais disponiveis no sistema"))
            .font = a;
        prot.addMemo(1, 38, L - 2, 7,
                     QStringLiteral("É obrigatório a apresentação deste protocolo para a retirada dos exames. Caso seja necessário enviar outra pessoa para "
                                    "receber os seus exames, solicitamos preencher a autorização abaixo. "))
            .font = a;
        prot.addLabel(1, 45, 30, 4, QStringLiteral("Autorizo, o Sr(a)"), a);
        // The writing lines sit 3.5 mm below the top of their captions, so caption and blank read
        // as one sentence to fill in by hand.
        prot.addShape(25, 48.5, 90, 0.2, ShapeType::HorizontalLine);
        prot.addLabel(116, 45, 15, 4, QStringLiteral(", RG Nº"), a);
        prot.addShape(128, 48.5, L - 130, 0.2, ShapeType::HorizontalLine);
        prot.addLabel(1, 50, 45, 4, QStringLiteral("receber os meus exames de "), a);
        prot.addShape(40, 53.5, 60, 0.2, ShapeType::HorizontalLine);
        prot.addLabel(102, 50, 70, 4, QStringLiteral("apoio diagnóstico realizado neste Hospital."), a);
        prot.addLabel(1, 50 + 7, 45, 4, QStringLiteral("_______/______/________"), a);
        prot.addShape(L - 80, 60, 78, 0.2, ShapeType::HorizontalLine);
        prot.addLabel(L - 80, 56 + 5, 78, 4, QStringLiteral("Assinatura do Paciente"), a).align = Align::Center;
    }

    Band& rodape = r.addBand(BandType::PageFooter, 5);
    const Font pequena(QStringLiteral("Arial"), 6);
    // Text inside single quotes is printed literally and the rest is the date pattern, so the
    // caption and the value form a single item.
    rodape.addSystemData(0, 0.5, 40, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(42, 0.5, 30, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    // Prints the name of the layout in small type, which tells from a paper copy which model
    // produced it.
    rodape.addLabel(74, 0.5, 40, 3.5, identificador, Font(QStringLiteral("Arial"), 5));
    rodape.addSystemData(L - 30, 0.5, 30, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(pequena).setAlign(Align::Right);

    // Closing first forces a fresh read with the parameters set by Filtra, and leaves both lists
    // on their first row for the layout. The bands were declared with the queries still to be
    // opened, which is enough because rows are needed only from here on.
    CPS->close();
    CPS->open();
    if (m_segundaLista) {
        m_segundaLista->close();
        m_segundaLista->open();
    }
    // The handlers and expressions run inside this call, while the counters, captions and bands
    // they refer to still exist. Returning the Report for a later layout would leave them pointing
    // at destroyed locals.
    report::Document doc = r.layout();
    // The queries can be closed now because the laid-out pages are complete; the next call opens
    // them again.
    CPS->close();
    if (m_segundaLista) m_segundaLista->close();
    return doc;
}
