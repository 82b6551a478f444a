// Linked with one layer library whole and nothing above it: the link fails
// when any of its objects calls into a layer above.
int main()
{
    return 0;
}
