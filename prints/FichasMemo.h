#pragma once
// Attendance sheets, summaries and forms whose body the installation writes
// itself as a template (table MEMORANDO), printed over the header data of the
// current attendance: TFicha_Memo2 in portrait, TFicha_Memo3 in landscape
// (the template's LAYOUT "H"). The template's kind chooses the header, the
// signature band, the footer and the internment block.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace fichasmemo {

// What a template's kind, signature and observation choices print.
struct Bandas {
    enum class Cabecalho { Alto, Curto, Recolhido };
    Cabecalho cabecalho = Cabecalho::Alto;
    bool assinatura = true;
    bool assinaturaSemAltura = false;   // "Ficha Resumo Assin": the names only
    bool rodape = true;
    bool internamento = false;          // the internment title band
    bool observacao = true;             // the patient's observation in the header
};
// TIPO, ASSINATURA and OBSPAC of the template.
Bandas BandasDoTipo(const QString& tipo, const QString& assinatura, const QString& obsPac);

}  // namespace fichasmemo

class TFichaMemo : public QObject {
    Q_OBJECT
public:
    TFichaMemo(bool paisagem, QObject* parent);
    ~TFichaMemo() override;
    // Set by the opener: the title (the menu caption without "&") and the
    // template's INDICE as text.
    QString w_Titulo;
    QString TipoMemo;
    report::Document Documento();

    // What the last print computed (read by tests).
    fichasmemo::Bandas Bandas;
    QString Tipo, w_Idade, w_Matricula, w_Medico, w_Conselho, w_Leito, w_Ala, w_Atendente, w_Endereco, w_TitularRotulo, w_Titular,
        w_RegistroRotulo;
    bool MostraAssinaturaPaciente = false, MostraCartao = true, MostraDadosConvenio = true, MostraEndereco = true;

private:
    bool m_paisagem;
};

class TFicha_Memo2 : public TFichaMemo {
    Q_OBJECT
public:
    explicit TFicha_Memo2(QObject* parent = nullptr) : TFichaMemo(false, parent) {}
};

class TFicha_Memo3 : public TFichaMemo {
    Q_OBJECT
public:
    explicit TFicha_Memo3(QObject* parent = nullptr) : TFichaMemo(true, parent) {}
};
