/*
 * Lays out the front and the back of a transfusion request as two reports and joins them into one
 * two-sided job. The constructors place labels, boxes and expressions once; the expressions are
 * lambdas that read the shared data modules and the w_ members when the report is laid out.
 * Documento therefore calls Prepara first, which brings the shared patient and insurer to those of
 * the current attendance, and then runs the layout. The front also remembers the shared user and
 * puts it back afterwards.
 */
#include "clinical_documents/xFicha_Transfusao.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

#include "clinical_documents/FormularioPapel.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;

report::Font transfusaoFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// Asked inside the expressions rather than once in a constructor, so a report object that is kept
// follows the parameter at its next layout.
bool transfusaoOutrosProntuarios() { return LeParametro(QStringLiteral("ExibeOutrosProntuarios")) == QLatin1String("S"); }

// Logo, company lines (each with its label only when it has a value), the
// title, the attendance key and its barcode; the two record numbers under
// it when the company shows them.
void transfusaoCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    // The header has a left block up to x 138 and a right block from x 140 to the edge. With a
    // body 190 wide the right block is 50 wide, shared by the attendance key, its barcode and the
    // two record numbers.
    const double largura = r.page().bodyWidth();
    db::Query* e = DadosEmpresa()->Empresas;
    Band& cab = r.addBand(BandType::PageHeader, 36);
    // A company line too long for its box takes two; what is below moves down.
    cab.autoStretch = true;
    cab.addDbImage(0, 0, 25, 20, QStringLiteral("LOGO"), e);
    cab.addExpression(28, 0, 110, 6, [e] { return campo(e, "RAZAOSOCIAL"); }).font = transfusaoFonte(11, true);
    // The inner lambda copies rotulo and valor because it runs after this function has returned; a
    // reference to either would dangle by then. cab may be a reference, since it is used while the
    // header is being built.
    const auto linha = [&cab](double y, const QString& rotulo, std::function<QString()> valor) {
        cab.addExpression(28, y, 110, 4, [rotulo, valor] {
               const QString v = valor();
               return v.isEmpty() ? QString() : rotulo + QLatin1Char(' ') + v;
           }).font = transfusaoFonte(8);
    };
    linha(6, QStringLiteral("Endereço:"), [] { return receita::enderecoEmpresa(); });
    linha(10, QStringLiteral("Cidade..:"), [e] { return campo(e, "CIDADE"); });
    linha(14, QStringLiteral("CNPJ:"), [e] { return campo(e, "CNPJ"); });
    linha(18, QStringLiteral("E-mail..:"), [e] { return campo(e, "EMAIL"); });
    linha(22, QStringLiteral("Telefone:"), [e] { return campo(e, "TELEFONE"); });
    db::Query* cps = DadosAtendimento()->CPS1;
    cab.addExpression(140, 0, largura - 140, 5, [cps] { return campo(cps, "CODIGOCPS"); }).font = transfusaoFonte(10, true);
    cab.addBarcode(140, 6, largura - 140, 14, BarcodeType::Code128, [cps] { return campo(cps, "CODIGOCPS"); });
    db::Query* pac = DadosPacientes()->Paciente;
    // The column name is kept as a bare pointer until the layout, so pass a string literal, which
    // lives as long as the program. A temporary's buffer would be gone by then.
    const auto prontuario = [&cab, pac](double x, const QString& rotulo, const char* coluna) {
        cab.addExpression(x, 21, 25, 4, [pac, rotulo, coluna] {
               return transfusaoOutrosProntuarios() ? rotulo + campo(pac, coluna) : QString();
           }).font = transfusaoFonte(9);
    };
    prontuario(140, QStringLiteral("Pront. Amb:"), "GAVETA");
    // Second half of the right block: with a body 190 wide it starts at 165, exactly where the
    // first box of 25 ends, and finishes at the edge.
    prontuario(140 + (largura - 140) / 2, QStringLiteral("Pront. Int:"), "GAVETA1");
    Item& t = cab.addLabel(0, 27, largura, 7, titulo, transfusaoFonte(13, true));
    t.align = Align::Center;
    cab.addShape(0, 35, largura, 0.3, ShapeType::HorizontalLine);
}

void transfusaoFixaPaciente()
{
    TDados& d = *Dados();
    // The locate below needs an open set, so the insurer query is opened when nobody has done it
    // yet. An open one is left as it is.
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    // The patient is chosen by the attendance's own CODIGOPAC, not by whichever row the shared
    // Paciente query was on. The age, the registration fallbacks and the patient box read that
    // query afterwards.
    d.FixaPaciente(campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value()});
}

}  // namespace

// Builds the front once; later prints reuse it and change only what the expressions return. They
// capture the query pointers and not values, so they show the row that is current at layout, and
// they capture this for the w_ members, which Prepara has to fill beforehand.
TFicha_Transfusao::TFicha_Transfusao(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Transfusão de sangue");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double largura = r.page().bodyWidth();
    transfusaoCabecalho(r, QStringLiteral("Ficha de Transfusão de sangue"));

    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* conv = DadosConvenios()->Convenio;
    // The header's 36 and this 232 already take 268 of the 297 mm height of A4, before margins and
    // foot. A new section has to find its room inside the band, and a company line that stretches
    // the header takes from the same sheet.
    Band& corpo = r.addBand(BandType::Title, 232);
    corpo.addShape(0, 0, largura, 34, ShapeType::Rectangle);
    corpo.addLabel(1, 0.5, 30, 4.5, QStringLiteral(" Paciente "), transfusaoFonte(9, true));
    // The text function is moved into the item, which keeps it for the layout. The lambda itself
    // is used in this constructor alone, so holding corpo by reference is enough.
    const auto dado = [&corpo](double x, double y, double w, std::function<QString()> texto) {
        corpo.addExpression(x, y, w, 4.5, std::move(texto)).font = transfusaoFonte(8);
    };
    dado(2, 6, 120, [pac] { return QStringLiteral("Nome: ") + campo(pac, "CODIGOPAC") + QStringLiteral(" - ") + campo(pac, "A_NOME"); });
    dado(124, 6, largura - 126, [pac] { return QStringLiteral("Telefone: ") + campo(pac, "TELEFONE"); });
    // The mobile number is printed when fatendEndTel is "S"; otherwise the whole text, label
    // included, is empty and the place stays blank.
    dado(2, 11, 60, [pac] {
        return LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S") ? QStringLiteral("Cel.: ") + campo(pac, "CELULAR")
                                                                                 : QString();
    });
    dado(64, 11, 40, [pac] { return QStringLiteral("Nasc: ") + receita::campoData(pac, "NASC").date().toString(QStringLiteral("dd/MM/yyyy")); });
    dado(106, 11, largura - 108, [this] { return QStringLiteral("Idade: ") + w_Idade; });
    dado(2, 16, 60, [pac] { return QStringLiteral("Doc. Identidade: ") + campo(pac, "IDENTIDADE"); });
    dado(64, 16, 60, [this] { return QStringLiteral("Matricula: ") + w_Matricula; });
    dado(126, 16, largura - 128, [pac] {
        return transfusaoOutrosProntuarios() ? QStringLiteral("Pront. Amb: ") + campo(pac, "GAVETA") +
                                                   QStringLiteral("  Pront. Int: ") + campo(pac, "GAVETA1")
                                             : QString();
    });
    dado(2, 21, largura - 4, [conv] { return campo(conv, "A_NOME"); });
    dado(2, 26, 40, [cps] { return QStringLiteral("Produto ") + campo(cps, "PRODUTO"); });
    dado(44, 26, 30, [this] { return QStringLiteral("Plano ") + w_Plano; });
    // The label is joined to the value only when there is one, so an insurer without CODCRED
    // leaves no caption behind.
    dado(76, 26, 50, [conv] {
        const QString c = campo(conv, "CODCRED");
        return c.isEmpty() ? QString() : QStringLiteral("Cod. Credenciamento ") + c;
    });
    dado(128, 26, largura - 130, [pac] { return QStringLiteral("CNS ") + campo(pac, "CARTAO"); });
    dado(2, 30, 80, [cps] { return QStringLiteral("Tipo Atendimento: ") + campo(cps, "CODIGOPLA"); });

    // Starts just below the patient box, which ends at 34. The same y goes through the secao
    // calls, so the order of the calls is the order on paper, and the signature lines after them
    // are placed from where y ends up.
    double y = 36;
    formulariopapel::secao(corpo, y, largura, QStringLiteral("3 - Diagnóstico"), {QString(), QString()});
    formulariopapel::secao(corpo, y, largura, QStringLiteral("4 - Histórico Transfusional"),
                    {QStringLiteral("Antecedentes Transfusionais: (  ) Não  (  ) Sim   (  ) CH  (  ) CP  (  ) PFC  (  ) Outros"),
                     QStringLiteral("Reação Transfusional: (  ) Não  (  ) Sim   Tipo? ____________________  Data: ____/____/______"),
                     QStringLiteral("Usa sangue fenotipado: (  ) Não  (  ) Sim   Quais fenótipos? ________________________")});
    formulariopapel::secao(corpo, y, largura, QStringLiteral("5 - Hemocomponentes Solicitados em Unidade ou Volume"),
                    {QStringLiteral("CH: ______   CP: ______   PFC: ______   CRIO: ______   Outros: ______________")});
    formulariopapel::secao(corpo, y, largura, QStringLiteral("6 - Tipo de transfusão"),
                    {QStringLiteral("(  ) Programada  Dia: ____/____/______  Hora: ____:____"),
                     QStringLiteral("(  ) Urgente (até 3 horas)     (  ) Não urgente (até 24 horas)"),
                     QStringLiteral("(  ) Extrema urgência (com termo de responsabilidade do médico no verso)"),
                     QStringLiteral("Ass./carimbo médico: ______________________  CRM: __________  Data: ____/____/______  Hora: ____:____")});
    formulariopapel::secao(corpo, y, largura, QStringLiteral("Uso da Fundação KELTRA"),
                    {QStringLiteral("Recebimento no KELTRA  Data: ____/____/______  Hora: ____:____  Funcionario(matricula): __________")});
    formulariopapel::secao(corpo, y, largura, QStringLiteral("Testes Pré-Transfusionais"),
                    {QStringLiteral("Tipagem Paciente: __________   Pesq.Antic.Irregulares: __________   Tecnico Resp.: __________")});
    // The first string is the caption row of the table; the three empty ones leave rows to be
    // written on.
    formulariopapel::secao(corpo, y, largura, QStringLiteral("Liberação"),
                    {QStringLiteral("Nº Tubo Coletor  |  Nº da Bolsa  |  Produto  |  ABO/Rh  |  Validade  |  Teste Compatibilidade"),
                     QString(), QString(), QString()});
    corpo.addLabel(0, y + 2, largura, 4.5,
                   QStringLiteral("Ass.Paciente/Responsavel: ______________________  Data: ____/____/______  Hora: ____:____"),
                   transfusaoFonte(8));
    corpo.addLabel(0, y + 8, largura, 4.5, QStringLiteral("Técnico responsável: ______________________"), transfusaoFonte(8));
    formulariopapel::rodape(r, QStringLiteral("Ficha_Transfusao"));
}

TFicha_Transfusao::~TFicha_Transfusao() = default;

void TFicha_Transfusao::Prepara()
{
    // Taken before the other steps, so that Termina returns to the user who was current when the
    // print began even if a later step moves the shared Vendedor query.
    m_usuario = receita::campoInteiro(DadosUsuarios()->Vendedor, "CODIGO");
    transfusaoFixaPaciente();
    const QDate nasc = receita::campoData(DadosPacientes()->Paciente, "NASC").date();
    // The age is counted up to the attendance's A_DATAFAT, so a reprint years later still shows
    // the age of that time. Today's date is used when A_DATAFAT holds no valid date. The parameter
    // idadecompleta set to "S" picks the text from IdadeExtenso instead of the plain number from
    // CalculaIdade.
    const QDate dia = receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    w_Idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                  ? core::IdadeExtenso(nasc, dia.isValid() ? dia : QDate::currentDate())
                  : QString::number(core::CalculaIdade(nasc, dia.isValid() ? dia : QDate::currentDate()));
    w_Plano = campo(DadosAtendimento()->CPS1, "PLANO");
    w_Matricula = campo(DadosAtendimento()->CPS1, "MATRICULA");
    // The attendance's own number wins, then the patient's MATRICULA, then the patient's CARTAO.
    // With the first two empty and CARTAO "123", the sheet shows "Matricula: 123", and the CNS
    // line shows the same number. The patient must already be set here, or the fallback would read
    // another person's row.
    if (w_Matricula.isEmpty()) w_Matricula = campo(DadosPacientes()->Paciente, "MATRICULA");
    if (w_Matricula.isEmpty()) w_Matricula = campo(DadosPacientes()->Paciente, "CARTAO");
    w_Rodape6 = formulariopapel::atendente();
}

void TFicha_Transfusao::Termina()
{
    // With a code of 0 there is no user to go back to, and a closed query has no row to move to;
    // in both cases the shared query is left alone.
    if (m_usuario > 0 && DadosUsuarios()->Vendedor->active()) DadosUsuarios()->Vendedor->locate(QStringLiteral("CODIGO"), {m_usuario});
}

report::Document TFicha_Transfusao::Documento()
{
    // The order is fixed: Prepara fills what the expressions read, layout turns them into a
    // document, and after that the shared user can be moved back without changing the pages.
    Prepara();
    report::Document doc = m_relatorio->layout();
    Termina();
    return doc;
}

// The body of the back is fixed text; the data on it comes from the shared header. y runs down the
// page through the helpers below: from 2, the three-line paragraph ends at 20, the four-line one
// at 43 and the title at 49.
TFicha_TransfusaoVerso::TFicha_TransfusaoVerso(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Informações Adicionais");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double largura = r.page().bodyWidth();
    transfusaoCabecalho(r, QStringLiteral("Informações Adicionais"));
    Band& corpo = r.addBand(BandType::Title, 200);
    double y = 2;
    // Moves y on by 5 for a line and 3 after the block, so five lines take 28. x indents the text
    // and narrows it by the same amount, which keeps the right edge in place.
    const auto paragrafo = [&corpo, &y, largura](const QStringList& linhas, double x = 0) {
        for (const QString& l : linhas) {
            corpo.addLabel(x, y, largura - x, 4.5, l, transfusaoFonte(9));
            y += 5;
        }
        y += 3;
    };
    const auto titulo = [&corpo, &y, largura](const QString& t) {
        corpo.addLabel(0, y, largura, 5, t, transfusaoFonte(10, true));
        y += 6;
    };
    paragrafo({QStringLiteral("Em cumprimento a RDC 153 de 14 de junho de 2004, é obrigatório a "),
               QStringLiteral("realização dos teste pré-transfusionais (classificação sanguínea ABO + Rh e "),
               QStringLiteral("prova de compatibilidade) em todo sangue a ser transfundido.")});
    paragrafo({QStringLiteral("Diante de situações emergenciais, o médico tem autoridade para dispensar "),
               QStringLiteral("a realização dos testes, agilizando a liberação dos produtos. Nesse caso é "),
               QStringLiteral("IMPRESCINDÍVEL o preenchimento do termo de responsabilidade abaixo, "),
               QStringLiteral("pelo médico responsável.")});
    titulo(QStringLiteral("Termo de Responsabilidade"));
    // The tick box is drawn before its paragraph because paragrafo moves y. It is 5 wide and the
    // text starts at 8, which leaves a gap of 3.
    corpo.addShape(0, y + 1, 5, 5, ShapeType::Rectangle);
    paragrafo({QStringLiteral("Declaro estar ciente dos riscos transfusionais a que possa estar "),
               QStringLiteral("submetendo o(a) paciente em questão por não serem realizadas as provas "),
               QStringLiteral("imunohematológicas. O (a) paciente está sob a minha responsábilidade "),
               QStringLiteral("médica e suas condições clínicas não permitem demora na liberação do "),
               QStringLiteral("hemocomponente solicitado.")},
              8);
    titulo(QStringLiteral("Autorização de transfusão de hemocomponentes de"));
    titulo(QStringLiteral("heterogrupos e/ou menos incompatíveis"));
    corpo.addShape(0, y + 1, 5, 5, ShapeType::Rectangle);
    paragrafo({QStringLiteral("Declaro estar ciente da não disponibilidade em estoque, no momento do "),
               QStringLiteral("hemocomponente com o mesmo grupo sanguíneo do meu paciente, porém, "),
               QStringLiteral("diante da urgência do caso autorizo a liberação de sangue heterogrupo "),
               QStringLiteral("compatível.")},
              8);
    corpo.addShape(0, y + 1, 5, 5, ShapeType::Rectangle);
    paragrafo({QStringLiteral("Declaro estar ciente do problema imunohematológico no sangue do paciente "),
               QStringLiteral("a quem estou prestando assistência médica, e autorizo a liberação do "),
               QStringLiteral("sangue definido pelo hemoterapeuta do KELTRA.")},
              8);
    y += 10;
    // Reads y but does not move it, so two calls in a row put their lines side by side: one from 0
    // to 110, the other from 120 to the edge. The step of 16 between the pairs leaves room to
    // sign.
    const auto assina = [&corpo, &y](double x, double w, const QString& rotulo) {
        corpo.addShape(x, y, w, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(x, y + 1, w, 4.5, rotulo, transfusaoFonte(8));
    };
    assina(0, 110, QStringLiteral("Nome legível do médico solicitante"));
    assina(120, largura - 120, QStringLiteral("Data"));
    y += 16;
    assina(0, 110, QStringLiteral("Assinatura e Carimbo"));
    assina(120, largura - 120, QStringLiteral("CRM"));
    formulariopapel::rodape(r, QStringLiteral("Ficha_TransfusaoVerso"));
}

TFicha_TransfusaoVerso::~TFicha_TransfusaoVerso() = default;

// The back has no w_ members to fill, but its header still prints the patient's record numbers, so
// the patient must be set here too when the back is laid out by itself.
void TFicha_TransfusaoVerso::Prepara() { transfusaoFixaPaciente(); }

report::Document TFicha_TransfusaoVerso::Documento()
{
    Prepara();
    return m_relatorio->layout();
}

namespace transfusao {

report::Document documento(TFicha_Transfusao& frente, TFicha_TransfusaoVerso& verso)
{
    // The front goes first because append puts the back behind it. The pairing relies on the front
    // being a single page: the back is then page 2, on the reverse of the same sheet. A front of
    // two pages would push it to a second sheet.
    report::Document doc = frente.Documento();
    doc.append(verso.Documento());
    doc.duplex = true;
    return doc;
}

}  // namespace transfusao
