#include "sus/FichaCovid.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"

namespace covid {

QString Caixa(bool marcada) { return marcada ? QStringLiteral("[X]") : QStringLiteral("[  ]"); }

namespace {

// The position of `valor` among `codigos`; `outro` when it is none of them.
int covidPosicao(const QString& valor, const QStringList& codigos, int outro)
{
    const qsizetype i = codigos.indexOf(valor.trimmed().toUpper());
    return i < 0 ? outro : static_cast<int>(i);
}

}  // namespace

int MarcaRaca(const QString& cor)
{
    const QString c = cor.trimmed().toUpper();
    static const QStringList letras{QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("I")};
    static const QStringList numeros{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    const int l = covidPosicao(c, letras, -1);
    return l >= 0 ? l : covidPosicao(c, numeros, 5);
}

int MarcaEstadoTeste(const QString& estado)
{
    return covidPosicao(estado, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 3);
}

int MarcaTipoTeste(const QString& tipo)
{
    return covidPosicao(tipo, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, 5);
}

int MarcaResultado(const QString& resultado) { return covidPosicao(resultado, {QStringLiteral("N"), QStringLiteral("P")}, 2); }

int MarcaClassificacao(const QString& c)
{
    return covidPosicao(c, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, 5);
}

int MarcaEvolucao(const QString& e)
{
    return covidPosicao(e, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
                        6);
}

}  // namespace covid

namespace {

using namespace report;

// The sheet's text of the national case definition, line by line.
const char* const kCovidDefinicao[][2] = {
    {"Definição de caso:", "O Individuo com quadro respiratório agudo, caracterizado por pelo menos dois (2) dos siguintes sinais e"},
    {"", "sintomas: febre (mesmo que referida), calafrios, dor de garganta, dor de cabeça, tosse, coriza, distúrbios olfativos ou"},
    {"", "distúrbios gustativos."},
    {"Em crianças:", "além dos itens anteriores considera-se também obstrução nasal, na ausência de outro diagnóstico específico."},
    {"Em idosos:", "deve-se considerar também critérios especificos de agravamento como síncope, confusão mental, sonolência excessiva,"},
    {"", " irratabilidade e inapetência."},
    {"Observação:", "Na suspeita de COVID-19, a febre pode estar ausente e sintomas gastrointestinais (diarreia) pode estar presente."},
};

// Lays the sheet out top to bottom on one band: a running line and the
// boxes of the options.
struct CovidFolha {
    Band& banda;
    double largura;
    double y = 0;
    Font rotulo{QStringLiteral("Arial"), 7, true};
    Font valor{QStringLiteral("Arial"), 8};
    Font titulo{QStringLiteral("Arial"), 8, true};

    void texto(double x, double w, const QString& t, const Font& f) { banda.addLabel(x, y, w, 4, t, f); }
    // "Caption: value" pairs side by side on one line.
    void campos(const std::vector<std::pair<QString, QString>>& pares, const std::vector<double>& larguras)
    {
        double x = 0;
        for (size_t i = 0; i < pares.size(); ++i) {
            const double w = larguras.at(i);
            const double r = std::min(w * 0.45, 8.0 + pares[i].first.size() * 1.4);
            texto(x, r, pares[i].first, rotulo);
            texto(x + r, w - r, pares[i].second, valor);
            x += w;
        }
        y += 4.5;
    }
    // A question and its options, the marked one "[X]".
    void opcoes(const QString& pergunta, const QStringList& lista, int marcada, double larguraOpcao = 0)
    {
        const double r = pergunta.isEmpty() ? 0 : 48;
        if (!pergunta.isEmpty()) texto(0, r, pergunta, rotulo);
        const double w = larguraOpcao > 0 ? larguraOpcao : (largura - r) / std::max<qsizetype>(1, lista.size());
        double x = r;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            if (x + w > largura + 0.01) {
                x = r;
                y += 4.5;
            }
            texto(x, w, covid::Caixa(i == marcada) + QLatin1Char(' ') + lista.at(i), valor);
            x += w;
        }
        y += 4.5;
    }
    void secao(const QString& t)
    {
        y += 1;
        banda.addShape(0, y, largura, 5, ShapeType::Rectangle, 0.3);
        texto(1, largura - 2, t, titulo);
        y += 6;
    }
};

}  // namespace

TFicha_Covid::TFicha_Covid(QObject* parent) : QObject(parent) {}

TFicha_Covid::~TFicha_Covid() = default;

report::Document TFicha_Covid::Documento(qint64 id)
{
    TSGBD& s = *SGBD();
    db::Query c(s.Fatura, s.TransFatura);
    c.setSql(QStringList{QStringLiteral("SELECT V.*, P.A_NOME, P.A_CPF, P.MATRICULA, P.MAE, P.NASC, P.NACIONALIDADE, P.SEXO, P.COR, P.CEP, P.UF,"),
                         QStringLiteral("  P.CIDADE, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CELULAR, P.TELEFONE"),
                         QStringLiteral("FROM COVID V LEFT JOIN CPS1 A ON (A.CODIGOCPS = V.CODIGOCPS)"),
                         QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC)"), QStringLiteral("WHERE V.ID = :ID")});
    c.setParam(QStringLiteral("ID"), id);
    c.open();
    if (c.isEmpty()) return {};
    const auto tx = [&c](const char* nome) { return core::TextoImpresso(QLatin1String(nome), c.fieldByName(QLatin1String(nome))->asString().trimmed()); };
    const auto dt = [&c](const char* nome) {
        const QDate d = c.fieldByName(QLatin1String(nome))->asDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    const auto sim = [&tx](const char* nome) { return tx(nome) == QLatin1String("S"); };

    // The occupation's description and the country of origin (a number: an
    // empty code reads 0, which no country has).
    QString descricaoCbo;
    if (!tx("CBO").isEmpty()) {
        db::Query q(s.Fatura, s.TransFatura);
        q.setSql(QStringLiteral("SELECT DESCRICAO FROM CBOSUS WHERE CODIGO = :CBO"));
        q.setParam(QStringLiteral("CBO"), tx("CBO"));
        q.open();
        if (!q.isEmpty()) descricaoCbo = q.field(0)->asString().trimmed();
    }
    QString pais;
    {
        bool numero = false;
        const int codigo = tx("NACIONALIDADE").toInt(&numero);
        db::Query q(s.Fatura, s.TransFatura);
        q.setSql(QStringLiteral("SELECT NOME FROM NACIONALIDADE WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), numero ? codigo : 0);
        q.open();
        if (!q.isEmpty()) pais = q.field(0)->asString().trimmed();
    }
    const QString codigoEmpresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    const relsql::Empresa empresa = relsql::leEmpresa(*s.Fatura, *s.TransFatura, codigoEmpresa);
    QString ufEmpresa, cidadeEmpresa;
    {
        db::Query q(s.Fatura, s.TransFatura);
        bool numero = false;
        const int codigo = codigoEmpresa.trimmed().toInt(&numero);
        q.setSql(numero ? QStringLiteral("SELECT FIRST 1 UF, CIDADE FROM EMPRESAS ORDER BY IIF(CODIGO = :CODIGO, 0, 1), CODIGO")
                        : QStringLiteral("SELECT FIRST 1 UF, CIDADE FROM EMPRESAS ORDER BY CODIGO"));
        if (numero) q.setParam(QStringLiteral("CODIGO"), codigo);
        q.open();
        if (!q.isEmpty()) {
            ufEmpresa = q.field(0)->asString().trimmed();
            cidadeEmpresa = q.field(1)->asString().trimmed();
        }
    }

    Report r;
    r.title = QStringLiteral("Ficha de Notificação COVID-19");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 12);
    relsql::cabecalhoEmpresa(cab, L, empresa, QStringLiteral("E-mail..:"));
    const double yt = relsql::kAlturaCabecalhoEmpresa;
    cab.addLabel(0, yt, 60, 4, QStringLiteral("e-SUS Notifica - Modelo 25/08/2020"), Font(QStringLiteral("Arial"), 7));
    cab.addLabel(L - 40, yt, 12, 4, QStringLiteral("nº"), Font(QStringLiteral("Arial"), 8, true));
    cab.addLabel(L - 28, yt, 28, 4, QString::number(id), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(0, yt + 5, L, 6, QStringLiteral("FICHA DE INVESTIGAÇÃO DE SG SUSPEITO DE DOENÇA PELO CORONAVÍRUS 2019 -COVID-19 (B34.2)"),
                 Font(QStringLiteral("Arial"), 10, true))
        .align = Align::Center;

    Band& corpo = r.addBand(BandType::Title, 235);
    CovidFolha f{corpo, L};
    for (const auto& linha : kCovidDefinicao) {
        f.texto(0, 22, QString::fromUtf8(linha[0]), f.rotulo);
        f.texto(22, L - 22, QString::fromUtf8(linha[1]), Font(QStringLiteral("Arial"), 7));
        f.y += 3.6;
    }
    f.y += 1;
    f.campos({{QStringLiteral("UF de notificação"), ufEmpresa}, {QStringLiteral("Município de notificação"), cidadeEmpresa}}, {60, L - 60});

    f.secao(QStringLiteral("IDENTIFICAÇÃO"));
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    f.opcoes(QStringLiteral("Tem CPF?"), simNao, tx("A_CPF").isEmpty() ? 1 : 0, 20);
    f.opcoes(QStringLiteral("Estrangeiro"), simNao, tx("NACIONALIDADE") == QLatin1String("010") ? 1 : 0, 20);
    f.opcoes(QStringLiteral("Profissional de saúde"), simNao, sim("PROFSAUDE") ? 0 : 1, 20);
    f.opcoes(QStringLiteral("Profissional de segurança"), simNao, sim("PROFSEGURANCA") ? 0 : 1, 20);
    f.campos({{QStringLiteral("CBO:"), (tx("CBO") + QLatin1Char(' ') + descricaoCbo).trimmed()}}, {L});
    f.campos({{QStringLiteral("CPF:"), tx("A_CPF")}, {QStringLiteral("CNS:"), tx("MATRICULA")}}, {60, L - 60});
    f.texto(0, 28, QStringLiteral("Nome Completo:"), f.rotulo);
    f.texto(28, L - 28, tx("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    f.y += 4.5;
    f.campos({{QStringLiteral("Nome Completo da Mãe:"), tx("MAE")}}, {L});
    f.campos({{QStringLiteral("Data  de nascimento:"), dt("NASC")}, {QStringLiteral("País de origem:"), pais}}, {60, L - 60});
    f.opcoes(QStringLiteral("Sexo: (Marcar x)"), {QStringLiteral("Masculino"), QStringLiteral("Feminino")},
             tx("SEXO") == QLatin1String("M") ? 0 : 1, 28);
    f.opcoes(QStringLiteral("Raça/Cor"),
             {QStringLiteral("Branca"), QStringLiteral("Preta"), QStringLiteral("Parda"), QStringLiteral("Amarela"), QStringLiteral("Indigina"),
              QStringLiteral("Ignorado")},
             covid::MarcaRaca(tx("COR")), 23);
    f.campos({{QStringLiteral("Etnia:"), QStringLiteral("____________________")}, {QStringLiteral("Passaporte"), tx("PASSAPORTE")}}, {60, L - 60});
    f.campos({{QStringLiteral("CEP:"), tx("CEP")},
              {QStringLiteral("Estado de residência:"), tx("UF")},
              {QStringLiteral("Município de Residência:"), tx("CIDADE")}},
             {40, 50, L - 90});
    f.campos({{QStringLiteral("Logradouro:"), tx("ENDERECO")}, {QStringLiteral("Número:"), tx("NUMERO")}}, {L - 40, 40});
    f.campos({{QStringLiteral("Bairro:"), tx("BAIRRO")}, {QStringLiteral("Complemento:"), tx("COMPLEMENTO")}}, {L / 2, L / 2});
    f.campos({{QStringLiteral("Telefone Celular:"), tx("CELULAR")}, {QStringLiteral("Telefone de Contato:"), tx("TELEFONE")}}, {L / 2, L / 2});

    f.secao(QStringLiteral("DADOS CLÍNICOS EPIDEMIOLÓGICOS"));
    f.campos({{QStringLiteral("Data da Notificação"), dt("NOTIFICACAO")}, {QStringLiteral("Data do início dos sintomas"), dt("INICIOSINTOMA")}},
             {L / 2, L / 2});
    static const char* const sintomas[][2] = {{"ASSITOMATICO", "Assintomático"},       {"DORCABECA", "Dor de Cabeça"},
                                              {"FEBRE", "Febre"},                      {"DISTURBIOGUSTA", "Distúrbio Gustatórios"},
                                              {"DORGARGANTA", "Dor de Garganta"},      {"DISTURBIOOLFA", "Distúrbio Olfativos"},
                                              {"DISPNEIA", "Dispnéia"},                {"TOSSE", "Tosse"},
                                              {"CORIZA", "Coriza"}};
    f.texto(0, 48, QStringLiteral("Sintomas"), f.rotulo);
    f.y += 4.5;
    for (int i = 0; i < 9; ++i) {
        f.texto((i % 4) * (L / 4), L / 4, covid::Caixa(sim(sintomas[i][0])) + QLatin1Char(' ') + QString::fromUtf8(sintomas[i][1]), f.valor);
        if (i % 4 == 3) f.y += 4.5;
    }
    f.texto(L / 4, L * 3 / 4, covid::Caixa(sim("OUTROS")) + QStringLiteral(" Outros ") + tx("OUTROSSINTOMAS"), f.valor);
    f.y += 4.5;
    static const char* const condicoes[] = {"Doenças respiratórias crônicas desconpensadas",
                                            "Doença renais crônicas em estágios avançado (grau 3, 4 e 5)",
                                            "Portador de doenças cromossômicas ou estado de fragilidade imunologicas",
                                            "Doenças cardícas crônicas",
                                            "Diabetes",
                                            "Imunossupressão",
                                            "Gestante",
                                            "Puérpera (até 45 dias do parto)",
                                            "Obesidade"};
    f.texto(0, 48, QStringLiteral("Condições"), f.rotulo);
    f.y += 4.5;
    for (int i = 0; i < 9; ++i) {
        const QByteArray coluna = "CONDICAO" + QByteArray::number(i + 1);
        f.texto((i % 2) * (L / 2), L / 2, covid::Caixa(sim(coluna.constData())) + QLatin1Char(' ') + QString::fromUtf8(condicoes[i]), f.valor);
        if (i % 2 == 1 || i == 8) f.y += 4.5;
    }
    f.opcoes(QStringLiteral("Estado do Teste"),
             {QStringLiteral("Solicitado"), QStringLiteral("Coletado"), QStringLiteral("Concluído"), QStringLiteral("Exame não solicitado")},
             covid::MarcaEstadoTeste(tx("ESTADOTESTE")));
    f.campos({{QStringLiteral("Data da Coleta do Teste:"), dt("DATACOLETA")}}, {L});
    f.opcoes(QStringLiteral("Tipo de Teste"),
             {QStringLiteral("RT - PCR"), QStringLiteral("Teste rápido - anticorpo"), QStringLiteral("Teste rápido - antígeno"),
              QStringLiteral("Enzimaimunoensaio - ELISA"), QStringLiteral("Eletroquimioluminescência - ECLIA"),
              QStringLiteral("Quimioluninescência  - CLIA")},
             covid::MarcaTipoTeste(tx("TIPOTESTE")), (L - 48) / 3);
    f.opcoes(QStringLiteral("Resultado do teste:"),
             {QStringLiteral("Negativo"), QStringLiteral("Positivo"), QStringLiteral("Inconclusivo ou indeterminado")},
             covid::MarcaResultado(tx("RESULTADO")));

    f.secao(QStringLiteral("ENCERRAMENTO"));
    // Two columns of three boxes, and the outcome's third column holding "Cura" alone.
    const QStringList classes{QStringLiteral("Descartado"),
                              QStringLiteral("Sindrome grípal não especificada"),
                              QStringLiteral("Confirmado clínico-epidemiológico"),
                              QStringLiteral("Confirmado clínico imagem"),
                              QStringLiteral("Confirmado laboratórial"),
                              QStringLiteral("Confirmado por critério clínico")};
    // The columns read down: 1-3 in the first, 4-6 in the second.
    static const int ordemClasse[] = {0, 3, 1, 4, 2, 5};
    const int classe = covid::MarcaClassificacao(tx("CLASSIFICACAO"));
    f.texto(0, 48, QStringLiteral("Classificação final"), f.rotulo);
    for (int i = 0; i < 6; ++i) {
        f.texto(48 + (i % 2) * ((L - 48) / 2), (L - 48) / 2, covid::Caixa(ordemClasse[i] == classe) + QLatin1Char(' ') + classes.at(i), f.valor);
        if (i % 2 == 1) f.y += 4.5;
    }
    const QStringList evolucoes{QStringLiteral("Cancelado"),        QStringLiteral("Internado em UTI"), QStringLiteral("Cura"),
                                QStringLiteral("Ignorado"),         QStringLiteral("Internado"),        QString(),
                                QStringLiteral("Em Tratamento domiciliar"), QStringLiteral("Óbito"),    QString()};
    static const int ordemEvolucao[] = {0, 3, 6, 1, 4, -1, 2, 5, -1};
    const int evolucao = covid::MarcaEvolucao(tx("EVOLUCAO"));
    f.texto(0, 48, QStringLiteral("Evolução do caso"), f.rotulo);
    for (int i = 0; i < 9; ++i) {
        if (ordemEvolucao[i] >= 0)
            f.texto(48 + (i % 3) * ((L - 48) / 3), (L - 48) / 3, covid::Caixa(ordemEvolucao[i] == evolucao) + QLatin1Char(' ') + evolucoes.at(i),
                    f.valor);
        if (i % 3 == 2) f.y += 4.5;
    }
    f.y += 1;
    f.texto(0, L - 60, QStringLiteral("Informações complementares e observações"), f.rotulo);
    f.texto(L - 60, 30, QStringLiteral("Data de encerramento:"), f.rotulo);
    f.texto(L - 30, 30, dt("ENCERRAMENTO"), f.valor);
    f.y += 4.5;
    // The remarks in a box of their own under the sheet: the room the sheet
    // leaves for them, and more when they need it (the box grows, and goes
    // whole to a second page when the first has no room for it), so that no
    // remark is lost at the box's edge.
    const double caixa = 235 - f.y;
    corpo.height = f.y;
    Band& observacoes = corpo.addChild(caixa);
    observacoes.autoStretch = true;
    observacoes.addShape(0, 0, L, caixa - 0.2, ShapeType::Rectangle, 0.2).followsStretch = true;
    observacoes.addMemo(1, 0.2, L - 2, caixa - 0.4, tx("OBSERVACAO")).font = f.valor;

    // The logged-in user's name.
    QString usuarioNome;
    if (db::Query* v = DadosUsuarios() ? DadosUsuarios()->Vendedor : nullptr; v && v->active() && !v->isEmpty())
        usuarioNome = v->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    Band& rod = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 40, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(40, 1, 40, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(80, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página %1")).font = pequena;
    rod.addLabel(110, 1, L - 110, 4, usuarioNome, pequena).align = Align::Right;
    rod.addLabel(0, 5, L - 30, 4, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), pequena);
    rod.addLabel(L - 30, 5, 30, 4, QStringLiteral("Ficha_Covid"), pequena).align = Align::Right;
    return r.layout();
}
