#pragma once

#include <string>

namespace sio_test {

// A self-signed certificate and its key, written as PEM files into a fresh temporary folder
// that is removed again on destruction.
class TestCertificate {
public:
    // subjectAltName in OpenSSL's notation, e.g. "IP:127.0.0.1,DNS:localhost".
    explicit TestCertificate(const std::string& subjectAltName);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    const std::string& CertFile() const { return certFile_; }
    const std::string& KeyFile() const { return keyFile_; }

private:
    std::string folder_;
    std::string certFile_;
    std::string keyFile_;
};

}  // namespace sio_test
