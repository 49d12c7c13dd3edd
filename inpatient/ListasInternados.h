#pragma once
// The inpatient lists of a reference moment, ward by ward: the detailed ward
// list "Pacientes Internados por Dependência", the census by ward and
// insurer with the occupancy rates, the reception's occupation map and the
// nutrition service's meal map. All read who occupies which bed from the
// bed occupation procedures (OCUPLEITO2025 at a time, OCUPLEITO2021 for the
// whole day, OCUPLEITO4 with the emergency beds) and take the selection
// window's filters; every typed value reaches the server bound.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <optional>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace listasint {

// What the selection window passes to every list.
struct Filtro {
    QDate referencia = QDate::currentDate();
    QTime hora = QTime(23, 59, 59);
    int convenio1 = 0;
    int convenio2 = 999999;
    // The permanence range as typed; a text that is not a whole number
    // stops the print with a message.
    QString permanencia1 = QStringLiteral("0");
    QString permanencia2 = QStringLiteral("9999");
    // The checked wards; none when "Todos" is checked.
    std::optional<QList<int>> alas;
    bool porNomeAla = false;        // "Por Nome de Ala", else by ward code
    bool agruparConvenio = false;   // "Agrupar Convênio"
    bool leitoEmergencia = false;   // company parameter "leitoemergencia" = 'S'
    QDate hoje = QDate::currentDate();
};

// " AND ALAS.A_ALA in( 3,5,0) " for the wards checked (the 0 closes the
// list, so none checked selects nothing); empty for every ward.
QString clausulaAlas(const std::optional<QList<int>>& alas);

// The permanence range read as whole days; false (and the message shown)
// when either text is not a whole number.
bool permanencia(const Filtro& f, int& de, int& ate);

// The FROM line of the lists at a time, with its parameters bound on `q`.
QString fromOcupacaoHora(db::Query* q, const Filtro& f);
// The FROM line of the whole day (OCUPLEITO2021), parameters bound on `q`.
QString fromOcupacaoDia(db::Query* q, const QDate& dia, const QDate& hoje);

// The detailed list's query (line 7 the ward clause, line 8 the order)
// prepared on `q` for `f`; false when the filter is invalid (message shown).
bool preparaLista(db::Query* q, const Filtro& f);
// The map's query; OCUPLEITO4 with the emergency beds when `f.leitoEmergencia`.
bool preparaMapa(db::Query* q, const Filtro& f);
// The nutrition map's query: admissions with at least one meal planned.
bool preparaNutricao(db::Query* q, const Filtro& f);

// Whether a list row stays out because its admission on the reference day
// came after the reference time (hours and minutes).
bool depoisDaHora(const QDateTime& admissao, const QDate& referencia, const QTime& hora);

// "Fugulin: ..." for the stored total of the latest Fugulin protocol.
QString classeFugulin(const QString& resultado);

// The census of one ward and of the house.
struct CensoAla {
    int ala = 0;
    QString nome;
    QList<QPair<QString, int>> convenios;   // insurer name, patients
    int total = 0, ativos = 0, restricoes = 0, reservados = 0;
    int covid = 0, sintomaticos = 0, criancas = 0;
    QString taxa;   // " 75,00%", "0" without active beds
};
struct Censo {
    QList<CensoAla> alas;
    int ocupados = 0, restricoes = 0, ativos = 0, covid = 0, sintomaticos = 0, hospitalDia = 0;
    int feminino = 0, masculino = 0;
    int faixas[11] = {};   // 0-14, 15-18, 19-23 ... 54-58, >= 60
    QString taxa;
    QList<QPair<QString, int>> convenios;   // most patients first
};
// 0 "Ambos", 1 "Internamento", 2 "Emergência".
Censo calculaCenso(const Filtro& f, int tipoLeito);
int faixaEtaria(int idade);
QString taxaOcupacao(int ocupados, int ativos, const QString& semLeitos);

// The printed forms.
// "Pacientes Internados por Dependência": one block per inpatient, ward by ward.
struct OpcoesLista {
    bool diagnostico = true;           // "Diagnóstico"
    bool linhas = true;                // "Imprimir Linhas"
    bool transfLeitos = false;         // "Transf de Leitos"
    bool soVencidas = false;           // "Somente as Vencidas"
    bool agruparAla = false;           // "Agrupar Ala": each ward on a new page
    bool tratamentosEnviados = false;  // "Listagem de Tratamentos Enviados"
};
struct TListaPacInt {
    static report::Document Documento(const Filtro& f, const OpcoesLista& opcoes);
};
// "Pacientes Internados por Dependência Resumo": the census.
struct TListaPacIntQtde {
    static report::Document Documento(const Filtro& f, int tipoLeito, bool sumario, bool exibirReservado,
                                      bool ocultaCriancas);
};
// "Mapa de Ocupação": one line per inpatient.
struct TListaPacDepIntSUS {
    static report::Document Documento(const Filtro& f, bool mostraConvenio, bool resumo);
};
// "Mapa de Nutrição": the inpatients with meals planned for the map.
struct TListaPacNut {
    static report::Document Documento(const Filtro& f, const QString& legendaAlas);
};

// One meal label: an admission of the nutrition map with its nutrition row.
struct EtiquetaRefeicao {
    int cps = 0;
    QString ala, leito, paciente, nasc;
    QString apelido;        // the nickname when there is one, else the name
    bool mapa = false;      // the nutrition row is marked "Exibir no Mapa"
    bool terapia = false;   // TERAPIANUTRI 'S'
    QString descricao, complemento;
    QString refeicao;       // the chosen meal's text
};
// The nutrition map's admissions for `f` with the text of the meal named
// `refeicao` (a CPSNUT column, any case).
QList<EtiquetaRefeicao> etiquetasNutricao(const Filtro& f, const QString& refeicao);

// The plain text meal labels of the admissions marked for the map: six
// lines of at most 40 characters per label.
QStringList etiquetasRefeicao(const Filtro& f, const QString& refeicao);

// "Etiqueta de Nutrição": the laser sheet, two labels across, eight down.
// Diet and meal are printed only for admissions marked for the map.
struct TEtiqueta4 {
    static report::Document Documento(const QList<EtiquetaRefeicao>& etiquetas, const QString& TipoRefeicao);
};

// The label sheet "Impressão de Etiqueta": one grid row per occupied bed
// (bed's short name, the diets' short names and complements, quantity).
struct LinhaFolha {
    QString leito, dieta, quantidade;
};
QList<LinhaFolha> linhasFolhaEtiquetas(const Filtro& f);
// The sheet as condensed text (ESC SI), five labels across; nothing, with
// the 1-based row in `linhaInvalida`, when a quantity is not a whole number.
std::optional<QByteArray> textoFolhaEtiquetas(const QList<LinhaFolha>& linhas, int* linhaInvalida = nullptr);

}  // namespace listasint
