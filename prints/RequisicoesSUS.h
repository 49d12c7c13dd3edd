#pragma once
// The public health system's cancer-screening requisitions for the patient
// of the current attendance (the shared CPS1, Paciente, Convenio and
// Empresas): the unit and the patient are filled in, the clinical sections
// print blank for the requesting unit and the laboratory to fill by hand;
// and the municipal diagnosis-authorisation report listing the attendance's
// procedures ("LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE").
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace requisicoes {

// The five schooling captions ("Outros", "Analfabeto", "1º", "2º", "3º Grau
// Completo") of the patient's ESCOLARIDADE: the matching one ticked, or
// "Outro: " with the text typed; the empty boxes with `vazias`.
QStringList Escolaridade(const QString& escolaridade);
QStringList EscolaridadeVazia();
// The patient's address of the front pages: street, number, district,
// complement, city and state.
QString EnderecoFrente(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento,
                       const QString& cidade, const QString& uf);

}  // namespace requisicoes

// "REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO": the requisition page
// of the cervical cytopathology pair, over its own patient query.
class TRequiscaoexameCitopatologico : public QObject {
    Q_OBJECT
public:
    explicit TRequiscaoexameCitopatologico(QObject* parent = nullptr);
    ~TRequiscaoexameCitopatologico() override;
    db::Query* Paciente = nullptr;
    // Reopens the patient query on that patient.
    void Abre(const QString& codigopac);
    report::Document Documento();
    // The schooling captions of the last print; back to the empty boxes after it.
    QStringList Escolaridade;
};

// "Resultado do Exame Citopatológico - Colo do Útero": the laboratory's page of the pair, blank.
class TRequiscaoexameCitopatologico2 : public QObject {
    Q_OBJECT
public:
    explicit TRequiscaoexameCitopatologico2(QObject* parent = nullptr);
    ~TRequiscaoexameCitopatologico2() override;
    report::Document Documento();
};

// A front page of the requisitions (and the mammography result): the unit,
// "INFORMAÇÕES PESSOAIS" of the patient and the blank clinical sections.
class TFicha_RequisicaoSUS : public QObject {
    Q_OBJECT
public:
    ~TFicha_RequisicaoSUS() override;
    // The answer to "Imprimir Formulário em Branco?": no patient data at all.
    bool EmBranco = false;
    // Age, address and colour of the patient, set by Preenche.
    QString w_Idade, w_Endereco, w_Cor;
    // For a filled form computes age (at the attendance), address and
    // colour; a blank one empties them.
    void Preenche(bool emBranco);
    report::Document Documento();

protected:
    TFicha_RequisicaoSUS(int tipo, QObject* parent);
    int m_tipo;
};

class TFicha_ReqMamografia : public TFicha_RequisicaoSUS {
    Q_OBJECT
public:
    explicit TFicha_ReqMamografia(QObject* parent = nullptr);
};
class TFicha_ExameCitopatologico : public TFicha_RequisicaoSUS {
    Q_OBJECT
public:
    explicit TFicha_ExameCitopatologico(QObject* parent = nullptr);
};
class TFicha_ExameHistopatologico : public TFicha_RequisicaoSUS {
    Q_OBJECT
public:
    explicit TFicha_ExameHistopatologico(QObject* parent = nullptr);
};
// "RESULTADO DA MAMOGRAFIA": its data only switched by the blank-form answer.
class TFicha_ResultadoMamo : public TFicha_RequisicaoSUS {
    Q_OBJECT
public:
    explicit TFicha_ResultadoMamo(QObject* parent = nullptr);
};

// A back page: its blank sections and the common footer.
class TFicha_VersoSUS : public QObject {
    Q_OBJECT
public:
    ~TFicha_VersoSUS() override;
    report::Document Documento();

protected:
    TFicha_VersoSUS(int tipo, QObject* parent);
    int m_tipo;
};
class TFicha_ReqMamografia_Verso : public TFicha_VersoSUS {
    Q_OBJECT
public:
    explicit TFicha_ReqMamografia_Verso(QObject* parent = nullptr);
};
class TFicha_ExameCitopatologicoVerso : public TFicha_VersoSUS {
    Q_OBJECT
public:
    explicit TFicha_ExameCitopatologicoVerso(QObject* parent = nullptr);
};
class TFicha_ExameHistopatologicoVerso : public TFicha_VersoSUS {
    Q_OBJECT
public:
    explicit TFicha_ExameHistopatologicoVerso(QObject* parent = nullptr);
};

// "LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE" (A4 landscape): the attendance's procedures.
class TRel_SUS_Lorvesta : public QObject {
    Q_OBJECT
public:
    explicit TRel_SUS_Lorvesta(QObject* parent = nullptr);
    ~TRel_SUS_Lorvesta() override;
    db::Query* Cps2 = nullptr;
    QString w_Endereco, w_Idade;
    report::Document Documento();
};
