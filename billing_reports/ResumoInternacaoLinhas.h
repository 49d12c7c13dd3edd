#pragma once
// The procedure lines and the category totals of the hospitalisation summary
// guide. Under the window's condensation option consecutive like rows of the
// procedure query share one printed line (quantity and value summed, the
// date and times of the line's last row); in package mode only the rows the
// package marks print, at their adjusted value. Pure: the guide reads the
// rows and prints the lines.
#include <QtCore/QString>
#include <vector>

namespace resumo {

enum class Condensacao { Nenhuma, Itens, Tudo };

// One row of the procedure query, in its order.
struct ItemProc {
    int chave = 0;                 // INTER3NO
    QString codigo, codigo1;       // CODIGOAMB, CODIGOAMB1
    QString dhe, cobrar, tipo, pacote1, porte, codesp;
    int medico = 0;
    QString espCobrada;            // CODESP when the speciality exists, else empty
    QString espRegistrada;         // the professional's registered speciality, empty when none
    QString espPrincipal;          // that speciality's main procedure code
    double quantidade = 0, valor = 0, filme = 0;
};

struct Regras {
    Condensacao condensacao = Condensacao::Nenhuma;
    bool pacote = false;                  // "Pacote ?" = "Sim"
    bool nomeProfissional = false;        // "Profissional ?" = "Sim"
    bool convenioEspecialidade = false;   // CONVENIO.ESPECIALIDADE = "S"
    bool naoCondensaFisioterapia = false; // per insurer
    bool anestFatura = false;             // anaesthetists' fees are billed
    int tipoConvenio = 0;                 // CONVENIO.FROMCONVENIO
    QString principal;                    // CPS1.PRINCIPAL
    QString desmarcadas;                  // unchecked letters among the window's sixteen classes
};

// A printed line: the rows [primeira, ultima] of the query.
struct Linha {
    int primeira = 0, ultima = 0;
    double quantidade = 0, valor = 0, filme = 0;
    bool visivel = true;
};

// Item condensation needs the speciality a row was charged under.
struct SemEspecialidade {
    int medico = 0;
};

// The lines of the rows; throws SemEspecialidade under item condensation
// (ordinary mode) for a row without any speciality.
std::vector<Linha> linhas(const std::vector<ItemProc>& itens, const Regras& r);

// Value of a row in package mode, by its reduction mark.
double valorAjustado(const ItemProc& i);
// The unit value of a line, from its last row: 0 for a row charged by the
// professional (or without quantity), else its (adjusted) value over its quantity.
double unitarioLinha(const ItemProc& ultimo, bool pacote);

struct ItemMat {
    QString classe;   // MATMED.A_CODAMB
    double total = 0;
};

struct Totais {
    double procedimentos = 0, diarias = 0, taxas = 0, gases = 0, materiais = 0, medicamentos = 0;
    double geral() const { return procedimentos + diarias + taxas + gases + materiais + medicamentos; }
};

// The guide's totals by category, over every row (printed or not).
Totais totais(const std::vector<ItemProc>& proc, const std::vector<ItemMat>& mat, const Regras& r);

}  // namespace resumo
